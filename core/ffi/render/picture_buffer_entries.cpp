// Pictures the renderer writes into buffers the front end owns: the program, one source alone, strips of a
// transition's frames and thumbnails, and the latest frame of a plug-in's preview window. Each
// answers a small code and allocates nothing the caller frees; the buffer is written only on 0.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "clock/grid/tick_clock.h"
#include "clock/renderer/program_snapshot.h"
#include "clock/renderer/renderer_handle.h"
#include "clock/renderer/source_picture.h"
#include "clock/renderer/source_queries.h"
#include "clock/renderer/transition_frames.h"
#include "clock/windows/plugin_preview_slots.h"
#include "ffi/entry_guard.h"
#include "ffi/tandra_core.h"
#include "model/records/transitions/transition.h"
#include "render/frame/previews/pack_request.h"
#include "render/frame/program/stinger_thumbnail_frames.h"
#include "render/frame/program/wipe_thumbnail_picture.h"

namespace {

// Rows of width x 4 bytes with no gap between them fit in `buffer_len`; the product never wraps.
bool buffer_holds(uint32_t width, uint32_t height, uint64_t frames, uint64_t buffer_len) {
    const uint64_t pixels = uint64_t{width} * height;
    return frames != 0 && pixels <= buffer_len / 4 / frames;
}

}  // namespace

extern "C" {

TANDRA_API int32_t core_renderer_snapshot(TandraRenderer* renderer, TandraCore* core,
                                          uint32_t width, uint32_t height, uint8_t* out,
                                          uint64_t out_len) {
    return tandra::guarded_entry("core_renderer_snapshot", [&]() -> int32_t {
        if (core == nullptr || renderer == nullptr || !renderer->state || out == nullptr ||
            width == 0 || height == 0 || !buffer_holds(width, height, 1, out_len)) {
            return tandra::program_snapshot_refused;
        }
        return tandra::program_snapshot_answer(*renderer->state, width, height, out,
                                               tandra::clock::SystemTickClock().unix_ms());
    });
}

TANDRA_API int32_t core_renderer_source_picture(TandraRenderer* renderer, TandraCore* core,
                                                const char* source_id, const char* override_json,
                                                uint32_t width, uint32_t height, uint8_t* out,
                                                uint64_t out_len) {
    return tandra::guarded_entry("core_renderer_source_picture", [&]() -> int32_t {
        const std::optional<tandra::Uuid> id = tandra::source_id_argument(source_id);
        if (!id || core == nullptr || renderer == nullptr || !renderer->state || out == nullptr ||
            width == 0 || height == 0 || !buffer_holds(width, height, 1, out_len)) {
            return tandra::picture_refused;
        }
        const std::optional<tandra::PictureOverride> change =
            tandra::read_picture_override(override_json);
        if (!change) {
            return tandra::picture_refused;
        }
        return tandra::source_picture_answer(*renderer->state, *id, *change, width, height, out,
                                             tandra::clock::SystemTickClock().unix_ms());
    });
}

TANDRA_API int32_t core_renderer_transition_frames(TandraRenderer* renderer, const char* request,
                                                   const uint8_t* from, const uint8_t* to,
                                                   uint32_t width, uint32_t height,
                                                   const double* progress, uint32_t frame_count,
                                                   uint8_t* out, uint64_t out_len) {
    return tandra::guarded_entry("core_renderer_transition_frames", [&]() -> int32_t {
        if (renderer == nullptr || !renderer->state) {
            return tandra::strip_refused;
        }
        std::optional<tandra::clock::TransitionFramesAsk> ask =
            tandra::read_transition_request(request);
        if (!ask || out == nullptr || progress == nullptr || width == 0 || height == 0 ||
            !buffer_holds(width, height, frame_count, out_len) ||
            (from == nullptr && to == nullptr)) {
            return tandra::strip_refused;
        }
        // The sides, the count (at most 64) and the buffer, checked with sizes that can't wrap.
        namespace previews = tandra::render::previews;
        const size_t bytes = size_t{width} * height * 4;  // fits: the buffer holds it
        auto given = [bytes](const uint8_t* picture) -> std::optional<std::span<const uint8_t>> {
            return picture == nullptr ? std::nullopt
                                      : std::optional(std::span<const uint8_t>(picture, bytes));
        };
        const tandra::Result<previews::PackFramesPlan> plan = previews::plan_pack_frames(
            {width, height, frame_count, given(from), given(to), static_cast<size_t>(out_len)});
        if (!plan) {
            renderer->last_error = plan.error().message;
            return tandra::strip_refused;
        }
        if (from != nullptr) {
            ask->from.assign(from, from + bytes);
        }
        if (to != nullptr) {
            ask->to.assign(to, to + bytes);
        }
        ask->width = width;
        ask->height = height;
        ask->progress.assign(progress, progress + frame_count);
        return tandra::transition_frames_answer(*renderer, std::move(*ask), out);
    });
}

TANDRA_API int32_t core_renderer_transition_thumbnails(TandraRenderer* renderer,
                                                       const char* transition_json, uint32_t width,
                                                       uint32_t height, uint32_t frame_count,
                                                       uint8_t* out, uint64_t out_len) {
    return tandra::guarded_entry("core_renderer_transition_thumbnails", [&]() -> int32_t {
        if (renderer == nullptr || !renderer->state) {
            return tandra::strip_refused;
        }
        std::shared_ptr<const tandra::Transition> ask_transition =
            tandra::read_thumbnail_transition(transition_json);
        if (!ask_transition || out == nullptr || width == 0 || height == 0 ||
            !buffer_holds(width, height, frame_count, out_len) ||
            !tandra::thumbnail_size_drawn(width, height, frame_count)) {
            return tandra::strip_refused;
        }
        tandra::clock::TransitionThumbnailsAsk ask{std::move(ask_transition), width, height,
                                                   frame_count};
        // A stinger's video is read before the drawing, which holds the renderer.
        if (const auto* stinger = std::get_if<tandra::Stinger>(&ask.transition->kind);
            stinger != nullptr && !stinger->path.empty()) {
            if (auto video = tandra::clock::stinger_thumbnail_frames(stinger->path, frame_count,
                                                                     width, height)) {
                ask.stinger = std::move(video->frames);
                ask.stinger_frame_rate = video->frame_rate;
            }
        }
        // So is a luma wipe's own picture.
        ask.wipe_picture = tandra::clock::wipe_thumbnail_picture(*ask.transition);
        return tandra::transition_thumbnails_answer(*renderer, std::move(ask), out);
    });
}

TANDRA_API int32_t core_renderer_plugin_preview(TandraRenderer* renderer, uint64_t preview,
                                                uint32_t width, uint32_t height, uint8_t* out,
                                                uint64_t out_len) {
    namespace clock = tandra::clock;
    return tandra::guarded_entry("core_renderer_plugin_preview", [&]() -> int32_t {
        if (renderer == nullptr || !renderer->state || out == nullptr || width == 0 ||
            height == 0 || width > clock::max_plugin_preview_side ||
            height > clock::max_plugin_preview_side || !buffer_holds(width, height, 1, out_len)) {
            return -1;
        }
        clock::ClockShared& shared = *renderer->state;
        if (!shared.plugin_preview_open || !shared.plugin_preview_open(preview)) {
            return -1;
        }
        const clock::PluginPreviewAnswer answer =
            clock::ask_plugin_preview(*shared.plugin_previews.strict(), preview, width, height, out,
                                      std::chrono::steady_clock::now());
        return static_cast<int32_t>(answer);
    });
}

}  // extern "C"
