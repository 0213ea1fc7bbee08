#pragma once
// The GPU renderer's presenters of bound windows: one window surface per bound window, made on
// the renderer's device (the clock thread's), into which the main canvas's program, the vertical
// canvas's program or the studio-mode preview is composed at the window's size once a tick. A
// surface that raises a note (its device was lost, its window can't be configured) is taken out and
// its window reported failed until it is bound again.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clock/program_source.h"
#include "model/state/model_state.h"
#include "render/card/presentation/present_preview.h"
#include "render/card/renderer/gpu_renderer.h"
#include "render/frame/frame_pass/frame_pass.h"
#include "render/frame/frame_pass/frame_phases.h"

namespace tandra::clock {

// What one tick has to show in the windows.
struct WindowPicture {
    // The composition at a size and the id of what it draws; none: nothing to draw (no canvas or
    // nothing on air), the windows keep what they show.
    render::ComposeTarget compose;
    Uuid target;
    int64_t frame_time_ms = 0;
};

// The main canvas's program for the windows, drawn through the renderer's frame pass: as a tick
// of its own when the program was not drawn at this tick's time (only the first composition of
// the tick moves time on), else a re-render of what that tick prepared. None when the
// collection has no main canvas or nothing on air.
std::optional<WindowPicture> main_program_picture(render::FrameRoad& road,
                                                  render::FramePassState& state,
                                                  render::FramePhases& phases,
                                                  const TickSnapshot& snapshot, int64_t unix_ms,
                                                  bool program_drawn_this_tick);

// The vertical canvas's program or the studio-mode preview scene for its window, composed as a
// tick of `state` (that preview's own pass state). None when the picture does not exist.
std::optional<WindowPicture> side_preview_picture(render::FrameRoad& road,
                                                  render::FramePassState& state,
                                                  render::FramePhases& phases,
                                                  const TickSnapshot& snapshot, SidePreview which,
                                                  int64_t unix_ms);

// What the tick shows in each kind of preview window.
struct WindowPictures {
    std::optional<WindowPicture> main;
    std::optional<WindowPicture> vertical;
    std::optional<WindowPicture> studio;
};

// The renderer's key of a surface number: the main preview under the canvas preview tag, the
// vertical and studio previews under tags of their own, projector n numbered under tag 3.
render::SurfaceKey window_surface_key(uint32_t surface);
// The surface number a key stands for; none for a key of no window.
std::optional<uint32_t> window_surface_number(const render::SurfaceKey& key);

class WindowPresenters {
  public:
    WindowPresenters(render::GpuRenderer& renderer, render::FrameRoad& road);
    ~WindowPresenters();
    WindowPresenters(const WindowPresenters&) = delete;
    WindowPresenters& operator=(const WindowPresenters&) = delete;

    // Projector windows get their surfaces here; their pictures are the projectors' own.
    std::vector<WindowReport> present(const std::vector<BoundWindow>& windows,
                                      const WindowPictures& pictures);

    render::SurfaceMap& surfaces() { return surfaces_; }
    // The surface numbers of the windows that have a surface, in the surfaces' own order.
    std::vector<uint32_t> surface_numbers() const;
    // Stops that window's surface for good with `message`; nothing when it has none.
    void stop_surface(uint32_t surface, const std::string& message);
    // The road into the surfaces, with `last` as the record of what was presented last.
    render::PresentContext present_context(std::optional<render::LastPresented>& last);

  private:
    struct Presenter {
        uint32_t surface = 0;
        uint64_t generation = 0;
        std::optional<std::string> failed;
        bool opened = false;
        uint64_t presents = 0;
        std::optional<std::string> draw_error;  // the last composition's failure, for the status
        std::optional<uint64_t> settings_revision;  // of the front end's settings handed over
    };

    Presenter& presenter_for(const BoundWindow& window, WindowReport& report);
    void open(Presenter& presenter, const BoundWindow& window, WindowReport& report);
    // The window's copy of the picture, for the hand-over once every window's copy is made.
    void present_into(Presenter& presenter, const BoundWindow& window, const WindowPicture& picture,
                      WindowReport& report, std::vector<render::PreviewCopy>& copies);
    void hand_front_settings(Presenter& presenter, const BoundWindow& window);
    void drop(uint32_t surface);

    render::GpuRenderer& renderer_;
    render::FrameRoad& road_;
    render::SurfaceMap surfaces_;
    std::optional<render::LastPresented> last_presented_;
    std::vector<Presenter> presenters_;
};

}  // namespace tandra::clock
