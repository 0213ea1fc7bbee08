#pragma once
// Screenshots taken on the renderer itself: the ports `render_screenshot` asks for, answered by
// the frame pass, the read-back and the last frame's item pictures. A layer the main canvas
// already shows is copied off the card instead of drawn again; a program or scene shot is the
// canvas drawn once at its size; a source shot is the source alone on a private copy of the
// collection, drawn apart from the program's own frames.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/uuid.h"
#include "model/state/model_state.h"
#include "render/frame/frame_pass/frame_pass.h"
#include "render/frame/frame_pass/frame_phases.h"
#include "render/frame/frames/frame_road.h"
#include "render/frame/screenshots/screenshots.h"

namespace tandra::render {

struct ScreenshotRenderer {
    FrameRoad& road;
    // The program's own state: its screenshot flag, its on-air scenes and its last frame's item
    // pictures.
    FramePassState& program;
    // Private copies of the collection are drawn on this one, so they never touch the program's.
    FramePassState& apart;
    FramePhases& phases;
    // The size of the source's current live picture, when the renderer has one.
    std::function<std::optional<ScreenshotSize>(const Uuid& source)> live_size;
    // The size of a picture file the still-pictures store holds.
    std::function<std::optional<ScreenshotSize>(const std::string& file)> still_size;
};

// The item of the last frame on `canvas` whose layer stands in for the shot: an item the model
// still has that shows the shot's source (itself or through a source linking to it) or is the
// shot's scene. Only the first such item (the one made first) counts; none for a program or
// captures shot.
std::optional<LayerStateKey> reusable_item(const CanvasLayerState& layers, const ModelState& state,
                                           const Uuid& canvas, const ShotTarget& shot);

// The shot's pixels (straight alpha) at the canvas size, or the source's own size.
RenderResult<Screenshot> take_renderer_screenshot(ScreenshotRenderer& renderer,
                                                  const ModelState& state, const ShotTarget& shot,
                                                  const Uuid& program_scene, int64_t unix_ms);

}  // namespace tandra::render
