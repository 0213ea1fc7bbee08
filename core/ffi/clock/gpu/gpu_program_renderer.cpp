#include "ffi/clock/gpu/gpu_program_renderer.h"

#include <utility>

#include "ffi/clock/animation/collection_activity.h"
#include "ffi/clock/animation/is_animating.h"
#include "gpu/cards/adapter_id.h"
#include "gpu/instance.h"
#include "model/state/model_queries.h"
#include "render/frame_pass/render_entries.h"
#include "render/frames/frame_road.h"

namespace tandra::clock {

namespace {

class GpuProgramRenderer final : public ProgramRenderer {
  public:
    GpuProgramRenderer(render::GpuRenderer renderer, const PhasesMaker& phases)
        : renderer_(std::move(renderer)),
          road_(renderer_.device, *renderer_.health, renderer_.pipelines, renderer_.number),
          phases_(phases ? phases(renderer_) : std::make_unique<render::FramePhases>()) {}

    Result<DrawnFrame> draw_program(const TickSnapshot& snapshot, int64_t unix_ms,
                                    uint32_t width, uint32_t height) override {
        const auto* state = static_cast<const ModelState*>(snapshot.model.get());
        const Canvas* canvas = state ? main_canvas(*state) : nullptr;
        if (!canvas) {
            return fail("no canvas");
        }
        const std::optional<Uuid> scene = canvas_program_scene(*state, canvas->id);
        if (!scene) {
            return fail("nothing on air");
        }
        state_.wall_ms = [unix_ms] { return unix_ms; };
        render::FrameOutputRequest request;
        request.has_target_size = true;
        request.target_width = width;
        request.target_height = height;
        const render::CanvasDraw draw{canvas->id, *scene, width, height, true};
        auto outputs = render::render_and_deliver(road_, state_, *phases_, *state, draw, request);
        if (!outputs) {
            return fail(outputs.error().text);
        }
        if (!outputs->preview) {
            return fail("the frame came back without its preview picture");
        }
        // What the timers and texts showed is drawn now: they move again when it changes.
        animation_signals().drawn_texts_fingerprint.store(timers_and_texts_fingerprint(*state),
                                                          std::memory_order_relaxed);
        DrawnFrame frame;
        frame.pixels = std::move(*outputs->preview);
        swap_red_and_blue(frame.pixels);
        frame.width = width;
        frame.height = height;
        frame.stride = uint64_t{width} * 4;
        return frame;
    }

    std::optional<DrawingAdapter> drawing_adapter() const override {
        const gpu::AdapterInfo info = renderer_.adapter.info();
        gpu::AdapterId id;
        id.name = info.device.empty() ? info.description : info.device;
        id.vendor = info.vendor_id;
        id.device = info.device_id;
        return DrawingAdapter{id.name, id.vendor, id.device, gpu::adapter_vendor(id),
                              gpu::card_key(id)};
    }

    std::string status_text() const override { return renderer_.adapter_description; }

  private:
    render::GpuRenderer renderer_;
    render::FrameRoad road_;
    render::FramePassState state_;
    std::unique_ptr<render::FramePhases> phases_;
};

}  // namespace

void swap_red_and_blue(std::vector<uint8_t>& pixels) {
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        std::swap(pixels[i], pixels[i + 2]);
    }
}

Result<std::unique_ptr<ProgramRenderer>> make_gpu_program_renderer(
    const render::RendererSetup& setup, const PhasesMaker& phases) {
    auto made = render::make_renderer(setup);
    if (!made) {
        return fail(made.error().text);
    }
    return std::make_unique<GpuProgramRenderer>(std::move(*made), phases);
}

}  // namespace tandra::clock
