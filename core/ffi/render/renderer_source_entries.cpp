// The preview's questions about the sources the renderer drew: picture sizes, messages, followed
// windows, capture notes and colours, as the clock last recorded them, and what keeping the
// collection's sources ready would cost.

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>

#include "base/unicode.h"
#include "clock/grid/tick_clock.h"
#include "clock/renderer/keep_ready_answer.h"
#include "clock/renderer/renderer_handle.h"
#include "clock/renderer/source_crop.h"
#include "clock/renderer/source_looks.h"
#include "clock/renderer/source_queries.h"
#include "clock/renderer/source_status_report.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"

namespace {

char* source_text(TandraRenderer* renderer, const char* source_id, tandra::SourceTextFact fact) {
    std::optional<tandra::Uuid> id = tandra::source_id_argument(source_id);
    if (renderer == nullptr || !renderer->state || !id) {
        return nullptr;
    }
    std::optional<std::string> text = tandra::source_text_answer(*renderer->state, *id, fact);
    return text ? tandra::reply_to_c_string(*text) : nullptr;
}

}  // namespace

extern "C" {

TANDRA_API char* core_renderer_keep_ready_estimate(TandraRenderer* renderer) {
    return tandra::guarded_entry("core_renderer_keep_ready_estimate", [&]() -> char* {
        if (renderer == nullptr || !renderer->state) {
            return nullptr;
        }
        std::optional<tandra::json::Value> answer =
            tandra::keep_ready_answer(*renderer->state, tandra::clock::SystemTickClock().unix_ms());
        return answer ? tandra::value_to_c_string(*answer) : nullptr;
    });
}

TANDRA_API int32_t core_renderer_source_size(TandraRenderer* renderer, const char* source_id,
                                             uint32_t* width, uint32_t* height) {
    return tandra::guarded_entry("core_renderer_source_size", [&]() -> int32_t {
        std::optional<tandra::Uuid> id = tandra::source_id_argument(source_id);
        if (renderer == nullptr || !renderer->state || !id) {
            return -1;
        }
        return tandra::source_size_answer(*renderer->state, *id, width, height);
    });
}

TANDRA_API char* core_renderer_source_status(TandraRenderer* renderer, const char* source_id) {
    return tandra::guarded_entry("core_renderer_source_status", [&]() -> char* {
        std::optional<tandra::Uuid> id = tandra::source_id_argument(source_id);
        if (renderer == nullptr || !renderer->state || (source_id != nullptr && !id)) {
            return nullptr;
        }
        std::optional<tandra::json::Value> report =
            tandra::source_status_report(*renderer->state, id);
        return report ? tandra::value_to_c_string(*report) : nullptr;
    });
}

TANDRA_API char* core_renderer_source_message(TandraRenderer* renderer, const char* source_id) {
    return tandra::guarded_entry("core_renderer_source_message", [&] {
        return source_text(renderer, source_id, tandra::SourceTextFact::message);
    });
}

TANDRA_API char* core_renderer_source_following(TandraRenderer* renderer, const char* source_id) {
    return tandra::guarded_entry("core_renderer_source_following", [&] {
        return source_text(renderer, source_id, tandra::SourceTextFact::following);
    });
}

TANDRA_API char* core_renderer_source_note(TandraRenderer* renderer, const char* source_id) {
    return tandra::guarded_entry("core_renderer_source_note", [&] {
        return source_text(renderer, source_id, tandra::SourceTextFact::note);
    });
}

TANDRA_API int32_t core_renderer_source_color(TandraRenderer* renderer, TandraCore* core,
                                              const char* source_id, float* out) {
    return tandra::guarded_entry("core_renderer_source_color", [&]() -> int32_t {
        std::optional<tandra::Uuid> id = tandra::source_id_argument(source_id);
        if (renderer == nullptr || !renderer->state || core == nullptr || !id || out == nullptr) {
            return -1;
        }
        return tandra::source_colour_answer(*renderer->state, *id, out);
    });
}

TANDRA_API int32_t core_renderer_source_crop_save(TandraRenderer* renderer, const char* source_id,
                                                  double x, double y, double width, double height,
                                                  const char* path, int32_t* picture_height) {
    return tandra::guarded_entry("core_renderer_source_crop_save", [&]() -> int32_t {
        std::optional<tandra::Uuid> id = tandra::source_id_argument(source_id);
        if (renderer == nullptr || !renderer->state || !id || path == nullptr ||
            !tandra::is_valid_utf8(path)) {
            return -1;
        }
        std::optional<tandra::clock::SourceLastPicture> picture;
        {
            auto info = renderer->state->info.strict();
            if (auto found = info->pictures.find(*id); found != info->pictures.end()) {
                picture = found->second;  // the pixels stay shared, not copied
            }
        }
        if (!picture || picture->width == 0 || picture->height == 0) {
            return 0;
        }
        const tandra::SourceCut cut =
            tandra::source_cut(picture->width, picture->height, x, y, width, height);
        if (!tandra::save_source_cut(*picture, cut, std::filesystem::path(std::string(path)))) {
            return -1;
        }
        if (picture_height != nullptr) {
            *picture_height = static_cast<int32_t>(std::min<uint32_t>(picture->height, INT32_MAX));
        }
        return 1;
    });
}

TANDRA_API int32_t core_renderer_ambient_color(TandraRenderer* renderer, const char* node_id,
                                               float* out) {
    return tandra::guarded_entry("core_renderer_ambient_color", [&]() -> int32_t {
        std::optional<tandra::Uuid> id = tandra::source_id_argument(node_id);
        if (renderer == nullptr || !renderer->state || !id || out == nullptr) {
            return -1;
        }
        return tandra::ambient_colour_answer(*renderer->state, *id, out);
    });
}

TANDRA_API int32_t core_renderer_aurora_colors(TandraRenderer* renderer, const char* node_id,
                                               float* out, uint32_t capacity, int32_t* count) {
    return tandra::guarded_entry("core_renderer_aurora_colors", [&]() -> int32_t {
        std::optional<tandra::Uuid> id = tandra::source_id_argument(node_id);
        if (renderer == nullptr || !renderer->state || !id || count == nullptr ||
            (out == nullptr && capacity > 0)) {
            return -1;
        }
        return tandra::aurora_colours_answer(*renderer->state, *id, out, capacity, count);
    });
}

TANDRA_API int32_t core_renderer_source_palette(TandraRenderer* renderer, const char* source_id,
                                                float* out, uint32_t capacity, int32_t* count) {
    return tandra::guarded_entry("core_renderer_source_palette", [&]() -> int32_t {
        std::optional<tandra::Uuid> id = tandra::source_id_argument(source_id);
        if (renderer == nullptr || !renderer->state || !id || count == nullptr ||
            (out == nullptr && capacity > 0)) {
            return -1;
        }
        return tandra::source_palette_answer(*renderer->state, *id, out, capacity, count,
                                             tandra::clock::SystemTickClock().unix_ms());
    });
}

TANDRA_API int32_t core_renderer_scene_color(TandraRenderer* renderer, TandraCore* core,
                                             const char* source_id, float* out) {
    return tandra::guarded_entry("core_renderer_scene_color", [&]() -> int32_t {
        std::optional<tandra::Uuid> id = tandra::source_id_argument(source_id);
        if (renderer == nullptr || !renderer->state || core == nullptr || !id || out == nullptr) {
            return -1;
        }
        return tandra::source_edge_colour_answer(*renderer->state, *id, out,
                                                 tandra::clock::SystemTickClock().unix_ms());
    });
}

TANDRA_API int32_t core_renderer_save_region(TandraRenderer* renderer, const char* source_id,
                                             double x, double y, double width, double height,
                                             const char* path, int32_t* picture_height) {
    return tandra::guarded_entry("core_renderer_save_region", [&]() -> int32_t {
        std::optional<tandra::Uuid> id = tandra::source_id_argument(source_id);
        if (renderer == nullptr || !renderer->state || !id || path == nullptr ||
            !tandra::is_valid_utf8(path)) {
            return -1;
        }
        return tandra::save_source_region(*renderer->state, *id, x, y, width, height, path,
                                          picture_height,
                                          tandra::clock::SystemTickClock().unix_ms());
    });
}

TANDRA_API int32_t core_capture_source_region(TandraRenderer* renderer, const char* source_id,
                                              double left, double top, double width,
                                              double height, const char* path,
                                              int32_t* frame_height) {
    return tandra::guarded_entry("core_capture_source_region", [&]() -> int32_t {
        constexpr int32_t refused = -1;
        const int32_t saved = core_renderer_save_region(renderer, source_id, left, top, width,
                                                        height, path, frame_height);
        return saved == 1 || saved == 0 ? saved : refused;
    });
}

}  // extern "C"
