#include "render/frame/program/window_presenters.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "render/frame/program/scene_pictures.h"
#include "model/state/model_queries.h"
#include "render/card/presentation/presenter_window.h"
#include "render/card/renderer/render_error.h"
#include "render/common/conversions/bgrx_pass.h"
#include "render/frame/frame_pass/compose_canvas.h"

namespace tandra::clock {

namespace {

constexpr uint32_t vertical_preview_tag = 5;
constexpr uint32_t studio_preview_tag = 6;
// The picture a preview window of this surface number shows; none for projectors, which draw
// their own.
const std::optional<WindowPicture>& picture_for(const WindowPictures& pictures, uint32_t surface) {
    static const std::optional<WindowPicture> none;
    switch (surface) {
        case 0:
            return pictures.main;
        case 1:
            return pictures.vertical;
        case 2:
            return pictures.studio;
        default:
            return none;
    }
}

std::string status_line(const BoundWindow& window, uint64_t presents) {
    const std::string sizes = fmt::format(" (window {}x{}, surface {}x{})", window.width,
                                          window.height, window.width, window.height);
    if (presents == 0) {
        return "the presenter was never given anything to draw" + sizes;
    }
    return fmt::format("woke {} times: {} presented{}", presents, presents, sizes);
}

}  // namespace

render::SurfaceKey window_surface_key(uint32_t surface) {
    switch (surface) {
        case 0:
            return {render::canvas_preview_tag, 0};
        case 1:
            return {vertical_preview_tag, 0};
        case 2:
            return {studio_preview_tag, 0};
        default:
            return {render::numbered_surface_tag, surface - 1000};
    }
}

std::optional<uint32_t> window_surface_number(const render::SurfaceKey& key) {
    switch (key.tag) {
        case render::canvas_preview_tag:
            return 0;
        case vertical_preview_tag:
            return 1;
        case studio_preview_tag:
            return 2;
        case render::numbered_surface_tag:
            return key.number + 1000;
        default:
            return std::nullopt;
    }
}

std::optional<WindowPicture> main_program_picture(render::FrameRoad& road,
                                                  render::FramePassState& state,
                                                  render::FramePhases& phases,
                                                  const TickSnapshot& snapshot, int64_t unix_ms,
                                                  bool program_drawn_this_tick) {
    const auto* model = static_cast<const ModelState*>(snapshot.model.get());
    const Canvas* canvas = model ? main_canvas(*model) : nullptr;
    if (!canvas) {
        return std::nullopt;
    }
    const std::optional<Uuid> scene = canvas_program_scene(*model, canvas->id);
    if (!scene) {
        return std::nullopt;
    }
    if (!program_drawn_this_tick) {
        state.wall_ms = [unix_ms] { return unix_ms; };
    }
    // Shared by the tick's compositions: the first one ticks, the others re-render.
    auto ticks = std::make_shared<bool>(!program_drawn_this_tick);
    const Uuid canvas_id = canvas->id;
    WindowPicture picture;
    picture.target = *scene;
    picture.frame_time_ms = unix_ms;
    // The snapshot is held by the composition, which runs within this tick.
    picture.compose = [&road, &state, &phases, model = snapshot.model, canvas_id, ticks](
                          const Uuid& target, int64_t frame_time, uint32_t width,
                          uint32_t height) -> render::RenderResult<render::ComposedFrame> {
        const bool tick = std::exchange(*ticks, false);
        const render::CanvasDraw draw{canvas_id, target, width, height, tick, true};
        return render::compose_canvas(road, state, phases,
                                      *static_cast<const ModelState*>(model.get()), draw,
                                      tick ? std::nullopt : std::optional(frame_time));
    };
    return picture;
}

std::optional<WindowPicture> side_preview_picture(render::FrameRoad& road,
                                                  render::FramePassState& state,
                                                  render::FramePhases& phases,
                                                  const TickSnapshot& snapshot, SidePreview which,
                                                  int64_t unix_ms) {
    const auto* model = static_cast<const ModelState*>(snapshot.model.get());
    const std::optional<render::CanvasDraw> draw =
        model ? side_preview_draw(*model, which, 0, 0) : std::nullopt;
    if (!draw) {
        return std::nullopt;
    }
    auto ticks = std::make_shared<bool>(true);
    WindowPicture picture;
    picture.target = draw->scene;
    picture.frame_time_ms = unix_ms;
    picture.compose = [&road, &state, &phases, model = snapshot.model, canvas = draw->canvas, ticks,
                       unix_ms](const Uuid& target, int64_t frame_time, uint32_t width,
                                uint32_t height) -> render::RenderResult<render::ComposedFrame> {
        // The first composition of the tick moves this preview's time on; a second window of
        // the same preview re-renders it.
        const bool tick = std::exchange(*ticks, false);
        if (tick) {
            state.wall_ms = [unix_ms] { return unix_ms; };
        }
        const render::CanvasDraw canvas_draw{canvas, target, width, height, tick, false};
        return render::compose_canvas(road, state, phases,
                                      *static_cast<const ModelState*>(model.get()), canvas_draw,
                                      tick ? std::nullopt : std::optional(frame_time));
    };
    return picture;
}

WindowPresenters::WindowPresenters(render::GpuRenderer& renderer, render::FrameRoad& road)
    : renderer_(renderer), road_(road) {}

// The surfaces go before the device; they are let go here, on the device's thread.
WindowPresenters::~WindowPresenters() = default;

std::vector<uint32_t> WindowPresenters::surface_numbers() const {
    std::vector<uint32_t> numbers;
    numbers.reserve(surfaces_.size());
    for (const auto& [key, surface] : surfaces_) {
        if (const std::optional<uint32_t> number = window_surface_number(key)) {
            numbers.push_back(*number);
        }
    }
    return numbers;
}

void WindowPresenters::stop_surface(uint32_t surface, const std::string& message) {
    const auto found = surfaces_.find(window_surface_key(surface));
    if (found != surfaces_.end() && found->second) {
        render::stop_surface_presenting(*found->second, message);
    }
}

void WindowPresenters::drop(uint32_t surface) {
    surfaces_.erase(window_surface_key(surface));
    std::erase_if(presenters_, [&](const Presenter& p) { return p.surface == surface; });
}

WindowPresenters::Presenter& WindowPresenters::presenter_for(const BoundWindow& window,
                                                             WindowReport& report) {
    auto found = std::ranges::find_if(
        presenters_, [&](const Presenter& p) { return p.surface == window.surface; });
    if (found != presenters_.end() && found->generation == window.generation) {
        return *found;
    }
    if (found != presenters_.end()) {
        drop(window.surface);  // the window was bound again: its old surface goes
    }
    Presenter& made = presenters_.emplace_back();
    made.surface = window.surface;
    made.generation = window.generation;
    open(made, window, report);
    return made;
}

void WindowPresenters::open(Presenter& presenter, const BoundWindow& window, WindowReport& report) {
    render::PreviewWindowTarget target;
    target.platform = window.wayland ? render::PreviewWindowTarget::Platform::Wayland
                                     : render::PreviewWindowTarget::Platform::X11;
    target.display = window.display;
    target.window = window.window;
    target.width = window.width;
    target.height = window.height;
    auto opened = render::open_presenter_window(
        render::WindowRoadGpu{renderer_.device, renderer_.adapter}, target);
    if (!opened) {
        presenter.failed = std::move(opened.error());
        report.open_failure = presenter.failed;
        return;
    }
    auto surface = std::make_shared<render::PresentSurface>();
    surface->window = std::move(*opened);
    std::shared_ptr<render::SurfaceShared> shared = surface->shared;
    surfaces_[window_surface_key(window.surface)] = std::move(surface);
    presenter.opened = true;
    report.retire = [shared] { render::retire_surface_presenter(*shared); };
}

namespace {

// The front end's placement of the canvas in its window, as the presenter draws by it.
present::PresentView front_view(const PresentViewRecord& view) {
    present::PresentView out;
    out.size = {std::max(view.window_width, 1u), std::max(view.window_height, 1u)};
    out.at = {view.widget_x, view.widget_y};
    out.draw = view.mode;
    out.src = {view.area_width, view.area_height};
    out.pos = {view.canvas_x, view.canvas_y};
    out.covers = view.canvas_rect;
    out.m = view.back_mapping;
    return out;
}

std::optional<present::PresentPicture> front_picture(
    const std::optional<PresentPictureCopy>& copy) {
    if (!copy || !copy->bytes) {
        return std::nullopt;
    }
    return present::PresentPicture{copy->width, copy->height, *copy->bytes};
}

}  // namespace

void WindowPresenters::hand_front_settings(Presenter& presenter, const BoundWindow& window) {
    if (!window.settings || presenter.settings_revision == window.settings->revision) {
        return;
    }
    const auto surface = surfaces_.find(window_surface_key(window.surface));
    if (surface == surfaces_.end() || !surface->second->window) {
        return;
    }
    const PresentTargetSettings& settings = *window.settings;
    surface->second->window->take_front_settings(
        settings.view ? std::optional(front_view(*settings.view)) : std::nullopt,
        front_picture(settings.overlay), front_picture(settings.underlay));
    presenter.settings_revision = settings.revision;
}

// Every tick: what the picture shows can change without the collection changing (a still
// picture read in, a live source), and the window may have been drawn over.
render::PresentContext WindowPresenters::present_context(
    std::optional<render::LastPresented>& last) {
    return render::PresentContext{
        road_.device,
        road_.health,
        road_.gate,
        road_.caches,
        render::bgrx_pass_of(renderer_.pipelines, &road_.bind_group_count),
        surfaces_,
        last,
        road_.submission_count,
        road_.note_stage_time};
}

void WindowPresenters::present_into(Presenter& presenter, const BoundWindow& window,
                                    const WindowPicture& picture, WindowReport& report,
                                    std::vector<render::PreviewCopy>& copies) {
    render::PresentContext context = present_context(last_presented_);
    auto copied =
        render::copy_preview_frame(context, picture.compose, picture.target, picture.frame_time_ms,
                                   window.width, window.height, window_surface_key(window.surface));
    if (!copied) {
        // A lost device is told by the surface's note below; anything else leaves the window
        // with its last picture and says why in the status.
        presenter.draw_error = render::render_error_text(copied.error());
        return;
    }
    presenter.draw_error.reset();
    if (*copied) {
        copies.push_back(std::move(**copied));
        presenter.presents += 1;
        report.drew = true;
    }
}

namespace {

// Each preview window's picture is composed at the window's size (1 x 1 at the least), so it
// fills its surface.
std::vector<render::PreviewView> preview_views(const std::vector<BoundWindow>& windows) {
    std::vector<render::PreviewView> views;
    views.reserve(windows.size());
    for (const BoundWindow& window : windows) {
        const render::SurfaceKey key = window_surface_key(window.surface);
        views.push_back(render::PreviewView{key.tag, key.number, std::max(window.width, 1u),
                                            std::max(window.height, 1u), window.width,
                                            window.height, 0});
    }
    return views;
}

}  // namespace

std::vector<WindowReport> WindowPresenters::present(const std::vector<BoundWindow>& windows,
                                                    const WindowPictures& pictures) {
    // Windows no longer bound are let go first.
    std::vector<uint32_t> unbound;
    for (const Presenter& p : presenters_) {
        if (std::ranges::none_of(windows,
                                 [&](const BoundWindow& w) { return w.surface == p.surface; })) {
            unbound.push_back(p.surface);
        }
    }
    for (uint32_t surface : unbound) {
        drop(surface);
    }
    std::vector<WindowReport> reports;
    reports.reserve(windows.size());
    std::vector<render::PreviewCopy> copies;
    for (const BoundWindow& window : windows) {
        WindowReport report;
        report.surface = window.surface;
        report.generation = window.generation;
        Presenter& presenter = presenter_for(window, report);
        if (!presenter.failed && presenter.opened) {
            hand_front_settings(presenter, window);
        }
        const std::optional<WindowPicture>& picture = picture_for(pictures, window.surface);
        if (!presenter.failed && presenter.opened && picture && window.picture_due) {
            present_into(presenter, window, *picture, report, copies);
        }
        reports.push_back(std::move(report));
    }
    // Every copy's work is submitted: each surface gets its copy as the newest frame.
    render::hand_over_preview_copies(surfaces_, preview_views(windows), std::move(copies));
    for (render::SurfaceNoteEntry& noted : render::collect_surface_notes(surfaces_)) {
        for (Presenter& p : presenters_) {
            if (window_surface_key(p.surface) == noted.key) {
                p.failed = noted.note;
                p.opened = false;
            }
        }
    }
    for (size_t i = 0; i < windows.size(); ++i) {
        const BoundWindow& window = windows[i];
        auto found = std::ranges::find_if(
            presenters_, [&](const Presenter& p) { return p.surface == window.surface; });
        SurfacePresence& presence = reports[i].presence;
        if (found == presenters_.end()) {
            continue;
        }
        if (found->failed) {
            presence.error = found->failed;
            presence.status = *found->failed;
            reports[i].drew = false;
            continue;
        }
        presence.presented = found->presents > 0;
        presence.presented_frames = found->presents;
        // Nothing to draw is no failure of the window: its presenter is alive.
        if (!picture_for(pictures, window.surface) || found->draw_error) {
            presence.report = PresenterReport::Alive;
        }
        presence.status = status_line(window, found->presents);
        const auto surface = surfaces_.find(window_surface_key(window.surface));
        if (surface != surfaces_.end() && surface->second->window) {
            if (auto own = surface->second->window->report()) {
                // A presenter with a thread of its own tells what reached the window.
                presence.presented = own->presented;
                presence.presented_frames = own->presented_frames;
                presence.status = own->status;
                if (own->occluded) {
                    presence.report = PresenterReport::NotVisible;
                }
            }
        }
        if (found->draw_error) {
            presence.status += "; the canvas can't be drawn: " + *found->draw_error;
        }
    }
    return reports;
}

}  // namespace tandra::clock
