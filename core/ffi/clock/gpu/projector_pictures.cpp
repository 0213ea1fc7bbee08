#include "ffi/clock/gpu/projector_pictures.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "ffi/clock/gpu/gpu_program_renderer.h"
#include "model/state/model_queries.h"
#include "render/frame_pass/render_entries.h"

namespace tandra::clock {
namespace {

// The program's phases as a projector's frame uses them: it draws what the program's tick
// prepared, and never moves the program on (no transition taken, no stinger played) nor lets
// the program's caches go.
class ProjectorDrawPhases final : public render::FramePhases {
  public:
    explicit ProjectorDrawPhases(render::FramePhases& program) : program_(program) {}

    void recompute_dynamic_picks(const ModelState& s, render::DynamicPicks& picks) override {
        program_.recompute_dynamic_picks(s, picks);
    }
    std::optional<ModelState> apply_dynamic_picks(const ModelState& s,
                                                  const render::DynamicPicks& picks) override {
        return program_.apply_dynamic_picks(s, picks);
    }
    std::vector<Uuid> visible_sources(const ModelState& s, const Uuid& canvas, const Uuid& scene,
                                      int64_t now_ms) override {
        return program_.visible_sources(s, canvas, scene, now_ms);
    }
    const render::LiveRecords* live_records() override { return program_.live_records(); }
    bool picture_decoded(const ModelState& s, const Source& image) override {
        return program_.picture_decoded(s, image);
    }
    std::string text_box_text(const ModelState& s, const Source& source,
                              uint32_t reference_height) override {
        return program_.text_box_text(s, source, reference_height);
    }
    void prepare_pictures(const ModelState& s, const render::PicturesFrame& frame) override {
        program_.prepare_pictures(s, frame);
    }
    void text_pictures(const ModelState& s, const Uuid& scene) override {
        program_.text_pictures(s, scene);
    }
    void compose_live_sources(const ModelState& s, const Uuid& scene, int64_t time_ms) override {
        program_.compose_live_sources(s, scene, time_ms);
    }
    void filters(const ModelState& s) override { program_.filters(s); }
    std::optional<render::CanvasLayout> lay_out_canvas(const ModelState& s, const Uuid& canvas,
                                                       const Uuid& scene,
                                                       int64_t time_ms) override {
        return program_.lay_out_canvas(s, canvas, scene, time_ms);
    }
    std::optional<render::CanvasLayout> lay_out_canvas_with_state(
        const ModelState& s, const Uuid& canvas, const Uuid& scene, int64_t time_ms,
        const render::CanvasLayerState& layer_state) override {
        return program_.lay_out_canvas_with_state(s, canvas, scene, time_ms, layer_state);
    }
    render::SceneServices* scene_services() override { return program_.scene_services(); }
    render::TransitionServices* transition_services() override {
        return program_.transition_services();
    }

  private:
    render::FramePhases& program_;
};

// The scene a projector shows on the main canvas; none when there is nothing to show.
std::optional<Uuid> shown_scene(const ModelState& state, const Canvas& canvas,
                                const ProjectorWork& work) {
    switch (work.kind) {
        case ProjectorKind::scene:
            return work.target;
        case ProjectorKind::preview:
            if (preview_is_scene(state)) {
                return state.preview;
            }
            return canvas_program_scene(state, canvas.id);
        case ProjectorKind::program:
            return canvas_program_scene(state, canvas.id);
        case ProjectorKind::source:
            return std::nullopt;  // a single source is not drawn as a canvas
    }
    return std::nullopt;
}

bool target_exists(const ModelState& state, const ProjectorWork& work) {
    switch (work.kind) {
        case ProjectorKind::scene:
            return state.scenes.contains(work.target);
        case ProjectorKind::source:
            return state.sources.find(work.target) != nullptr;
        case ProjectorKind::program:
        case ProjectorKind::preview:
            return true;
    }
    return true;
}

}  // namespace

ProjectorPictures::ProjectorPictures(render::FrameRoad& road, render::FramePhases& phases,
                                     std::shared_ptr<ProjectorRegistry> projectors)
    : road_(road),
      phases_(std::make_unique<ProjectorDrawPhases>(phases)),
      projectors_(std::move(projectors)) {}

ProjectorPictures::~ProjectorPictures() = default;

void ProjectorPictures::draw(const ModelState& state, int64_t unix_ms) {
    if (!projectors_) {
        return;
    }
    const std::vector<ProjectorWork> work = projectors_->work();
    // The frame states of closed projectors go with them.
    std::erase_if(states_, [&](const auto& kept) {
        return std::ranges::none_of(work,
                                    [&](const ProjectorWork& w) { return w.id == kept.first; });
    });
    const Canvas* canvas = main_canvas(state);
    for (const ProjectorWork& projector : work) {
        if (!target_exists(state, projector)) {
            projectors_->mark_gone(projector.id);
            continue;
        }
        if (projector.width == 0 || projector.height == 0 || canvas == nullptr) {
            continue;
        }
        const std::optional<Uuid> scene = shown_scene(state, *canvas, projector);
        if (!scene) {
            continue;
        }
        const auto started = std::chrono::steady_clock::now();
        render::FramePassState& frame_state = states_[projector.id];
        frame_state.wall_ms = [unix_ms] { return unix_ms; };
        render::FrameOutputRequest request;
        request.has_target_size = true;
        request.target_width = projector.width;
        request.target_height = projector.height;
        const render::CanvasDraw draw{canvas->id,       *scene, projector.width,
                                      projector.height, true,   false};
        auto outputs =
            render::render_and_deliver(road_, frame_state, *phases_, state, draw, request);
        if (!outputs || !outputs->preview) {
            continue;  // the next tick tries again
        }
        std::vector<uint8_t> pixels = std::move(*outputs->preview);
        swap_red_and_blue(pixels);
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - started);
        projectors_->store_picture(projector.id, projector.width, projector.height,
                                   std::move(pixels), static_cast<uint64_t>(unix_ms),
                                   static_cast<uint64_t>(std::max<int64_t>(took.count(), 0)),
                                   std::pair{projector.width, projector.height});
    }
    projectors_->deliver();
}

}  // namespace tandra::clock
