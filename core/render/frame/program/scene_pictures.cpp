#include "render/frame/program/scene_pictures.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "render/frame/program/gpu_program_renderer.h"
#include "model/state/model_queries.h"
#include "render/card/renderer/render_error.h"
#include "render/frame/canvas_capture/canvas_capture.h"
#include "render/frame/frame_pass/compose_canvas.h"
#include "render/passes/stepwise_scale/downscale_in_steps.h"

namespace tandra::clock {

namespace {

render::FrameOutputRequest picture_request(const render::CanvasDraw& draw, bool nv12) {
    render::FrameOutputRequest request;
    request.has_target_size = true;
    request.target_width = draw.width;
    request.target_height = draw.height;
    request.nv12 = nv12;
    return request;
}

// Drawn as a tick of its own state: the pictures, texts and filters of what it shows are made
// from `state` (a private copy may add or leave out filters, and may show sources the program's
// ticks never prepared) rather than taken from the program's last tick.
render::CanvasDraw ticked_draw(render::FramePassState& pass_state, const render::CanvasDraw& draw,
                               int64_t unix_ms) {
    pass_state.wall_ms = [unix_ms] { return unix_ms; };
    render::CanvasDraw ticked = draw;
    ticked.tick = true;
    return ticked;
}

}  // namespace

render::RenderResult<render::FrameTicket> start_picture_apart(
    render::FrameRoad& road, render::FramePassState& pass_state, render::FramePhases& phases,
    const ModelState& state, const render::CanvasDraw& draw, int64_t unix_ms, bool nv12) {
    const render::CanvasDraw ticked = ticked_draw(pass_state, draw, unix_ms);
    return render::render_and_queue_readback(road, pass_state, phases, state, ticked,
                                             picture_request(draw, nv12));
}

Result<DrawnFrame> draw_picture_apart(render::FrameRoad& road, render::FramePassState& pass_state,
                                      render::FramePhases& phases, const ModelState& state,
                                      const render::CanvasDraw& draw, int64_t unix_ms, bool nv12) {
    const render::CanvasDraw ticked = ticked_draw(pass_state, draw, unix_ms);
    auto outputs = render::render_and_deliver(road, pass_state, phases, state, ticked,
                                              picture_request(draw, nv12));
    if (!outputs) {
        return fail(render::render_error_text(outputs.error()));
    }
    if (!outputs->preview) {
        return fail("the frame came back without its preview picture");
    }
    if (nv12 && !outputs->nv12) {
        return fail("the frame came back without its NV12 picture");
    }
    DrawnFrame frame;
    if (nv12) {
        frame.encode_picture =
            std::make_shared<const std::vector<uint8_t>>(std::move(*outputs->nv12));
    }
    frame.pixels = std::move(*outputs->preview);
    swap_red_and_blue(frame.pixels);
    frame.width = draw.width;
    frame.height = draw.height;
    frame.stride = uint64_t{draw.width} * 4;
    return frame;
}

Result<DrawnFrame> draw_fitted_picture_apart(render::FrameRoad& road,
                                             render::FramePassState& pass_state,
                                             render::FramePhases& phases, const ModelState& state,
                                             const render::CanvasDraw& draw, int64_t unix_ms,
                                             uint32_t fit_width, uint32_t fit_height) {
    fit_width = std::max(fit_width, 1u);
    fit_height = std::max(fit_height, 1u);
    const render::FrameClock::time_point submitted = road.now();
    pass_state.wall_ms = [unix_ms] { return unix_ms; };
    // A tick of its own state, as `draw_picture_apart` draws.
    render::CanvasDraw ticked = draw;
    ticked.tick = true;
    auto composed = render::compose_canvas(road, pass_state, phases, state, ticked);
    if (!composed) {
        return fail(render::render_error_text(composed.error()));
    }
    render::PassRenderer passes{road};
    render::CoverRecords covers;  // the one layer of each step shows no source
    render::LayerListDrawer drawer{passes, covers};
    render::GpuPicture scaled =
        render::downscale_in_steps(drawer, composed->encoder.get(), composed->picture, draw.width,
                                   draw.height, fit_width, fit_height);
    if (!scaled) {
        return fail("the graphics card has no room for the scaled picture");
    }
    render::FrameResult described;
    described.width = fit_width;
    described.height = fit_height;
    auto read = render::read_back_pictures(road, std::move(composed->encoder),
                                           {render::PictureToRead{scaled, fit_width, fit_height}},
                                           submitted, described);
    if (!read) {
        return fail(render::render_error_text(read.error()));
    }
    if (read->pictures.size() != 1 ||
        read->pictures.front().size() != uint64_t{fit_width} * fit_height * 4) {
        return fail("the picture came back without its pixels");
    }
    DrawnFrame frame;
    frame.pixels = std::move(read->pictures.front());
    swap_red_and_blue(frame.pixels);
    frame.width = fit_width;
    frame.height = fit_height;
    frame.stride = uint64_t{fit_width} * 4;
    return frame;
}

std::optional<render::CanvasDraw> side_preview_draw(const ModelState& state, SidePreview which,
                                                    uint32_t width, uint32_t height) {
    if (which == SidePreview::Vertical) {
        return active_vertical_canvas(state) ? vertical_output_draw(state, width, height)
                                             : std::nullopt;
    }
    const Canvas* main = main_canvas(state);
    if (!main || !preview_is_scene(state)) {
        return std::nullopt;
    }
    return render::CanvasDraw{main->id, *state.preview, width, height, false, false};
}

std::optional<render::CanvasDraw> vertical_output_draw(const ModelState& state, uint32_t width,
                                                       uint32_t height) {
    const Canvas* vertical = vertical_canvas(state);
    if (!vertical) {
        return std::nullopt;
    }
    const std::optional<Uuid> scene = canvas_program_scene(state, vertical->id);
    if (!scene) {
        return std::nullopt;
    }
    return render::CanvasDraw{vertical->id, *scene, width, height, false, false};
}

}  // namespace tandra::clock
