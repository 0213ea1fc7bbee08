#include "render/frame/program/projector_pictures.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "output/window_fit/projector_fit.h"
#include "model/records/values/new_id.h"
#include "model/state/model_queries.h"
#include "render/card/renderer/render_error.h"
#include "render/frame/frame_pass/compose_canvas.h"
#include "render/frame/frame_pass/render_entries.h"
#include "render/frame/frame_signal/frame_signal.h"
#include "render/frame/frames/deliver_frame.h"

namespace tandra::clock {
namespace {

// The program's phases as a projector's frame uses them: it draws what the program's tick
// prepared, and never moves the program on (no transition taken, no stinger played) nor lets
// the program's caches go.
class ProjectorDrawPhases final : public render::FramePhases {
  public:
    ProjectorDrawPhases(render::FramePhases& program, bool compose_live)
        : program_(program), compose_live_(compose_live) {}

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
    void compose_live_sources(const ModelState& s, const Uuid& scene, int64_t time_ms,
                              render::SourcePassOf pass) override {
        if (compose_live_) {
            program_.compose_live_sources(s, scene, time_ms, pass);
        }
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
    bool compose_live_;
};

// The scene a projector of a scene or of the studio-mode preview shows on the main canvas.
std::optional<Uuid> shown_scene(const ModelState& state, const ProjectorWork& work) {
    return work.kind == ProjectorKind::scene ? std::optional(work.target) : state.preview;
}

// The surface bound for a projector's window, if any.
std::shared_ptr<render::PresentSurface> surface_of(const std::optional<ProjectorSurfaces>& surfaces,
                                                   uint32_t projector) {
    if (!surfaces) {
        return nullptr;
    }
    const auto bound =
        surfaces->surfaces.find(render::SurfaceKey{render::numbered_surface_tag, projector});
    return bound == surfaces->surfaces.end() ? nullptr : bound->second;
}

render::SurfaceView surface_view(const SurfaceLayout& layout) {
    render::SurfaceView view;
    view.surface_width = layout.surface_width;
    view.surface_height = layout.surface_height;
    view.picture_width = layout.content_width;
    view.picture_height = layout.content_height;
    view.left = static_cast<int32_t>(layout.offset_x);
    view.top = static_cast<int32_t>(layout.offset_y);
    view.rect[0] = static_cast<double>(layout.offset_x);
    view.rect[1] = static_cast<double>(layout.offset_y);
    view.rect[2] = layout.content_width;
    view.rect[3] = layout.content_height;
    view.placed = true;
    return view;
}

}  // namespace

// What one projector draws this tick: a scene of `model` on its main canvas, at the fitted size.
struct ProjectorPictures::Target {
    const ModelState* model = nullptr;
    std::shared_ptr<const ModelState> own_model;  // a source projector's private copy
    Uuid canvas;
    Uuid scene;
    uint32_t width = 0;
    uint32_t height = 0;
    bool source = false;
    bool program = false;  // drawn from the program's own frame
    Drawn drawn;
};

ProjectorPictures::ProjectorPictures(render::FrameRoad& road, render::FramePhases& phases,
                                     std::shared_ptr<ProjectorRegistry> projectors,
                                     ProjectedSourceFacts facts)
    : road_(road),
      scene_phases_(std::make_unique<ProjectorDrawPhases>(phases, true)),
      source_phases_(std::make_unique<ProjectorDrawPhases>(phases, false)),
      projectors_(std::move(projectors)),
      facts_(std::move(facts)) {}

ProjectorPictures::~ProjectorPictures() = default;

std::vector<Uuid> ProjectorPictures::shown_sources() const {
    std::vector<Uuid> shown;
    if (!projectors_) {
        return shown;
    }
    for (const ProjectorWork& projector : projectors_->work()) {
        if (projector.kind == ProjectorKind::source && !projector.gone && projector.width != 0 &&
            projector.height != 0) {
            shown.push_back(projector.target);
        }
    }
    return shown;
}

bool ProjectorPictures::own_scenes_show(const ModelState& state, int64_t unix_ms,
                                        bool (*counts)(const Source&)) const {
    if (!projectors_) {
        return false;
    }
    for (const ProjectorWork& projector : projectors_->work()) {
        const bool own_scene = projector.kind == ProjectorKind::scene ||
                               (projector.kind == ProjectorKind::preview && preview_is_scene(state));
        if (!own_scene || projector.gone || projector.width == 0 || projector.height == 0) {
            continue;
        }
        const std::optional<Uuid> scene = shown_scene(state, projector);
        if (!scene) {
            continue;
        }
        for (const Uuid& id : main_canvas_scene_sources(state, *scene, unix_ms)) {
            const Shared<Source>* source = state.sources.find(id);
            if (source != nullptr && *source != nullptr && counts(**source)) {
                return true;
            }
        }
    }
    return false;
}

std::optional<ProjectorPictures::Target> ProjectorPictures::target_of(
    const ModelState& state, const ProjectorWork& projector, Own& own,
    const std::optional<WindowPicture>& program, bool on_surface) {
    const Canvas* canvas = main_canvas(state);
    if (canvas == nullptr) {
        return std::nullopt;
    }
    Target target;
    target.canvas = canvas->id;
    if (projector.kind != ProjectorKind::source) {
        target.program = projector.kind == ProjectorKind::program ||
                         (projector.kind == ProjectorKind::preview && !preview_is_scene(state));
        const std::optional<Uuid> scene =
            target.program ? (program ? std::optional(program->target) : std::nullopt)
                           : shown_scene(state, projector);
        if (!scene) {
            return std::nullopt;  // nothing on air
        }
        target.model = &state;
        target.scene = *scene;
        const FittedSize fitted = projector_fit(canvas->resolution.width, canvas->resolution.height,
                                                projector.width, projector.height);
        target.width = fitted.width;
        target.height = fitted.height;
        return target;
    }
    // A source is drawn at its own picture's shape, once it has a picture, and again only for
    // a new picture, another size, or a window that gained or lost its surface.
    const std::optional<std::pair<uint32_t, uint32_t>> natural =
        facts_.picture_size ? facts_.picture_size(projector.target) : std::nullopt;
    if (!natural || natural->first == 0 || natural->second == 0) {
        return std::nullopt;
    }
    target.source = true;
    const FittedSize fitted =
        projector_fit(natural->first, natural->second, projector.width, projector.height);
    target.drawn.size = {fitted.width, fitted.height};
    target.drawn.marker = facts_.picture_marker ? facts_.picture_marker(projector.target) : 0;
    target.drawn.on_surface = on_surface;
    target.width = fitted.width;
    target.height = fitted.height;
    if (own.drawn && own.drawn->marker == target.drawn.marker &&
        own.drawn->size == target.drawn.size && own.drawn->on_surface == on_surface) {
        return std::nullopt;
    }
    Result<ModelState> alone = source_projector_collection(state, projector.target, own.ids);
    if (!alone) {
        return std::nullopt;
    }
    target.own_model = std::make_shared<const ModelState>(std::move(*alone));
    target.model = target.own_model.get();
    target.scene = own.ids.scene;
    return target;
}

std::optional<std::string> ProjectorPictures::draw_one(
    const ModelState& state, int64_t unix_ms, const ProjectorWork& projector,
    const std::optional<ProjectorSurfaces>& surfaces, const std::optional<WindowPicture>& program) {
    Own& own = own_of(projector.id);
    const std::shared_ptr<render::PresentSurface> surface = surface_of(surfaces, projector.id);
    if (surface) {
        // Until a new picture comes, the window shows the last one where its layout puts it.
        render::update_surface_view(*surface, surface_view(projector.layout));
    }
    const std::optional<Target> target =
        target_of(state, projector, own, program, surface != nullptr);
    if (!target) {
        return std::nullopt;
    }
    own.state.wall_ms = [unix_ms] { return unix_ms; };
    render::FramePhases& phases = target->source ? *source_phases_ : *scene_phases_;
    // The program's projectors show the program's own frame, re-rendered at their size with its
    // transition where it is; the others draw their scene as a tick of their own.
    const render::ComposeTarget own_compose = [&](const Uuid& scene, int64_t, uint32_t width,
                                                  uint32_t height) {
        return render::compose_canvas(road_, own.state, phases, *target->model,
                                      {target->canvas, scene, width, height, true, false});
    };
    const render::ComposeTarget& compose = target->program ? program->compose : own_compose;
    const int64_t frame_time = target->program ? program->frame_time_ms : unix_ms;
    const std::pair window{projector.width, projector.height};
    ProjectorDrawn drawn{static_cast<uint8_t>(target->program ? 0 : 1), state.rev, target->scene,
                         std::nullopt, std::nullopt};
    if (target->source) {
        drawn.source_picture =
            SourcePictureDrawn{target->drawn.marker, target->width, target->height};
        drawn.arrival = render::frame_signal().last_frame_arrival(projector.target);
    }
    if (surface) {
        render::update_surface_view(
            *surface, surface_view(centred_layout(projector.width, projector.height, target->width,
                                                  target->height)));
        render::PresentContext context = surfaces->context(last_presented_);
        // A projector's submit counts apart from the previews'.
        if (context.note_stage_time) {
            context.note_stage_time = [note = std::move(context.note_stage_time)](std::string_view,
                                                                                  double ms) {
                note(projector_present_stage, ms);
            };
        }
        auto presented =
            render::present_preview(context, compose, target->scene, frame_time, target->width,
                                    target->height, {render::numbered_surface_tag, projector.id});
        // A failure keeps the last picture; the next drawing tries again.
        if (!presented) {
            return render::render_error_text(presented.error());
        }
        if (!*presented) {
            return std::nullopt;
        }
        projectors_->note_presented(projector.id, target->width, target->height, window, drawn);
    } else {
        auto composed = compose(target->scene, frame_time, target->width, target->height);
        if (!composed) {
            return render::render_error_text(composed.error());
        }
        render::FrameOutputRequest request;
        request.has_target_size = true;
        request.target_width = target->width;
        request.target_height = target->height;
        render::FrameResult result;
        result.width = target->width;
        result.height = target->height;
        auto outputs = render::deliver_frame_and_wait(
            road_, std::move(composed->encoder), composed->picture, result, target->width,
            target->height, request, render::FrameClock::now());
        if (!outputs) {
            return render::render_error_text(outputs.error());
        }
        if (!outputs->preview) {
            return std::nullopt;
        }
        std::vector<uint8_t> pixels = std::move(*outputs->preview);
        swap_red_and_blue(pixels);
        projectors_->store_picture(projector.id, target->width, target->height, std::move(pixels),
                                   static_cast<uint64_t>(unix_ms), window, drawn);
    }
    if (target->source) {
        own.drawn = target->drawn;
    }
    return std::nullopt;
}

ProjectorPictures::Own& ProjectorPictures::own_of(uint32_t projector) {
    auto [found, made] = own_.try_emplace(projector);
    if (made) {
        found->second.ids = {new_id(), new_id()};
    }
    return found->second;
}

std::optional<std::string> ProjectorPictures::draw(const ModelState& state, int64_t unix_ms,
                                                   bool force,
                                                   const std::optional<ProjectorSurfaces>& surfaces,
                                                   const std::optional<WindowPicture>& program,
                                                   bool program_drawn) {
    std::optional<std::string> failure;
    if (!projectors_) {
        return failure;
    }
    const auto draw_planned = [&](const PlannedProjector& planned) {
        if (std::optional<std::string> failed =
                draw_one(state, unix_ms, planned.work, surfaces, program)) {
            failure = std::move(failed);
        }
    };
    const std::vector<ProjectorWork> work = projectors_->work();
    // What closed projectors kept goes with them.
    std::erase_if(own_, [&](const auto& kept) {
        return std::ranges::none_of(work,
                                    [&](const ProjectorWork& w) { return w.id == kept.first; });
    });
    // A window whose surface came or went shows nothing of what was drawn for it before: a
    // picture read back is not on its new surface, and one presented is gone with the surface.
    for (const ProjectorWork& projector : work) {
        Own& own = own_of(projector.id);
        const bool on_surface = surface_of(surfaces, projector.id) != nullptr;
        if (own.on_surface && *own.on_surface != on_surface) {
            projectors_->forget_surface(projector.id);
            own.drawn.reset();
        }
        own.on_surface = on_surface;
    }
    const ProjectorTickPlan plan = projectors_->plan(state, force);
    if (plan.canvas_presents_changed) {
        std::ranges::for_each(plan.canvas_presents, draw_planned);
    }
    std::ranges::for_each(plan.scene_renders, draw_planned);
    // Source projectors are the pump's to draw. A new picture of their source reached the
    // renderer in this tick: the pump wakes. Its arrival is the one its feed stamped when the
    // picture came; a source whose feed stamps nothing has it arrive now.
    render::FrameSignal& signal = render::frame_signal();
    const auto arrivals_of = [&signal](const Uuid& source) {
        const std::optional<render::FrameArrival> arrival = signal.frame_arrival(source);
        return arrival ? arrival->count : 0;
    };
    for (const PlannedProjector& planned : plan.sources) {
        const Uuid& source = planned.work.target;
        const uint64_t marker = facts_.picture_marker ? facts_.picture_marker(source) : 0;
        auto [seen, first] =
            signalled_markers_.try_emplace(source, SignalledPicture{marker, arrivals_of(source)});
        if (marker == 0 || (!first && seen->second.marker == marker)) {
            continue;
        }
        const uint64_t arrivals = arrivals_of(source);
        seen->second.stamped_by_feed |= arrivals != seen->second.arrivals;
        seen->second.marker = marker;
        if (seen->second.stamped_by_feed) {
            signal.bump_generation();
        } else {
            signal.signal_frame(source);
        }
        seen->second.arrivals = arrivals_of(source);
    }
    std::erase_if(signalled_markers_, [&](const auto& seen) {
        return std::ranges::none_of(
            plan.sources, [&](const PlannedProjector& p) { return p.work.target == seen.first; });
    });
    if (program_drawn && !plan.sources.empty()) {
        projectors_->note_main_preview_latency(
            [](const Uuid& source) { return render::frame_signal().last_frame_arrival(source); },
            std::chrono::steady_clock::now());
    }
    projectors_->deliver();
    return failure;
}

std::optional<std::string> ProjectorPictures::draw_sources(
    const ModelState& state, int64_t unix_ms, const std::optional<ProjectorSurfaces>& surfaces) {
    std::optional<std::string> failure;
    if (!projectors_) {
        return failure;
    }
    for (const ProjectorWork& projector : projectors_->work()) {
        if (projector.kind == ProjectorKind::source && !projector.gone && projector.width != 0 &&
            projector.height != 0) {
            // Before any check: a source without a picture yet is brought to life by it.
            if (facts_.note_viewed) {
                facts_.note_viewed(projector.target, unix_ms);
            }
            // A picture that came after the tick is shown now rather than at the next tick.
            if (facts_.refresh_picture) {
                (void)facts_.refresh_picture(state, projector.target);
            }
            if (std::optional<std::string> failed =
                    draw_one(state, unix_ms, projector, surfaces, std::nullopt)) {
                failure = std::move(failed);
            }
        }
    }
    projectors_->deliver();
    return failure;
}

}  // namespace tandra::clock
