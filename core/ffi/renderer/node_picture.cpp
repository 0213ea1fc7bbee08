#include "ffi/renderer/node_picture.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <span>
#include <string_view>
#include <utility>

#include "ffi/clock/frame_delivery.h"
#include "ffi/clock/renderer_jobs.h"
#include "ffi/screenshots/saved_picture.h"
#include "model/records/new_id.h"
#include "model/state/model_queries.h"

namespace tandra {

namespace {

using namespace std::chrono_literals;

// One render plus the time a busy clock thread may take to reach the job.
constexpr auto render_patience = 10s;

NodePictureError failed(std::string text) {
    return {NodePictureFault::failed, std::move(text)};
}

// The card blends in linear light and stores sRGB-encoded bytes, so a premultiplied channel holds
// the encoding of (linear colour x alpha). Undoing it on the bytes themselves would lighten every
// part-transparent colour (half-bright red at half alpha would come out far brighter than the
// same red opaque); the channel is decoded, divided by alpha and encoded again instead.
void straighten_encoded(std::span<uint8_t> rgba) {
    static const std::array<double, 256> linear = [] {
        std::array<double, 256> table{};
        for (size_t i = 0; i < table.size(); ++i) {
            const double c = static_cast<double>(i) / 255.0;
            table[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return table;
    }();
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const uint8_t alpha = rgba[i + 3];
        if (alpha == 0 || alpha == 255) {
            continue;
        }
        for (size_t c = 0; c < 3; ++c) {
            const double straight = std::min(1.0, linear[rgba[i + c]] * 255.0 / alpha);
            const double encoded = straight <= 0.0031308
                                       ? straight * 12.92
                                       : 1.055 * std::pow(straight, 1.0 / 2.4) - 0.055;
            rgba[i + c] = static_cast<uint8_t>(std::lround(std::clamp(encoded, 0.0, 1.0) * 255.0));
        }
    }
}

}  // namespace

render::PreviewSize node_draw_size(clock::ClockShared& shared, const Canvas& main,
                                   const render::PreviewAsk& ask, render::PreviewSize asked) {
    render::PreviewSize node{main.resolution.width, main.resolution.height};
    if (!ask.node_is_scene) {
        auto info = shared.info.strict();
        const auto recorded = info->sizes.find(ask.node);
        if (recorded != info->sizes.end() && recorded->second.width != 0 &&
            recorded->second.height != 0) {
            node = {recorded->second.width, recorded->second.height};
        }
    }
    return render::preview_render_size(node, asked);
}

std::expected<std::vector<uint8_t>, NodePictureError> draw_node_alone(
    clock::ClockShared& shared, const ModelState& state, const render::PreviewAsk& ask,
    render::PreviewSize drawn, int64_t unix_ms, std::optional<render::PreviewSize> fitted) {
    const Canvas* main = main_canvas(state);
    if (main == nullptr) {
        return std::unexpected(failed("the collection has no Main canvas"));
    }
    const render::PreviewIds ids{new_id(), new_id(), new_id(), new_id()};
    Result<ModelState> copy = render::preview_collection(state, drawn, ask, ids);
    if (!copy) {
        return std::unexpected(failed(copy.error().message));
    }
    auto model = std::make_shared<const ModelState>(std::move(*copy));
    const Uuid canvas = main->id;
    const render::PreviewSize wanted = fitted.value_or(drawn);
    Result<clock::DrawnFrame> frame = clock::draw_on_clock_thread(
        shared,
        [model, canvas, scene = ids.scene, unix_ms, drawn,
         wanted](clock::ProgramRenderer& renderer) -> Result<clock::DrawnFrame> {
            if (wanted == drawn) {
                return renderer.draw_scene_picture(model, canvas, scene, unix_ms, drawn.width,
                                                   drawn.height);
            }
            return renderer.draw_fitted_scene_picture(model, canvas, scene, unix_ms, drawn.width,
                                                      drawn.height, wanted.width, wanted.height);
        },
        render_patience);
    if (!frame) {
        const bool no_renderer = frame.error().message == clock::gpu_still_starting;
        return std::unexpected(
            NodePictureError{no_renderer ? NodePictureFault::no_renderer : NodePictureFault::failed,
                             frame.error().message});
    }
    if (frame->width != wanted.width || frame->height != wanted.height) {
        return std::unexpected(failed("the picture came back the wrong size"));
    }
    Result<std::vector<uint8_t>> rgba = straight_rgba(*frame);
    if (!rgba) {
        return std::unexpected(failed(rgba.error().message));
    }
    return std::move(*rgba);
}

Result<std::vector<uint8_t>> straight_rgba(const clock::DrawnFrame& frame) {
    std::vector<uint8_t> packed = TRY(clock::packed_bgra(frame));
    // The card composes with premultiplied alpha; pictures leave the core with straight alpha.
    shots::bgra_to_rgba(packed);
    straighten_encoded(packed);
    return packed;
}

}  // namespace tandra
