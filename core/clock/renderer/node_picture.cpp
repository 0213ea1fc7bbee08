#include "clock/renderer/node_picture.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <string_view>
#include <utility>

#include "clock/delivery/frame_delivery.h"
#include "clock/renderer_jobs.h"
#include "output/screenshots/saved_picture.h"
#include "model/records/values/new_id.h"
#include "model/state/model_queries.h"
#include "render/frame/screenshots/screenshots.h"

namespace tandra {

namespace {

using namespace std::chrono_literals;

// One render plus the time a busy clock thread may take to reach the job.
constexpr auto render_patience = 10s;

NodePictureError failed(std::string text) {
    return {NodePictureFault::failed, std::move(text)};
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
    render::straighten_encoded_premultiplied(packed);
    return packed;
}

}  // namespace tandra
