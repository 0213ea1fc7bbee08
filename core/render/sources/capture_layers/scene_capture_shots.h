#pragma once
// The capture sources a scene lets the viewer see, and one screenshot of each: a capture layer
// counts when some of it lies on the canvas and less than 95 % of that is hidden under covering
// layers drawn above it; each source once, ordered across then down the canvas by the centre of
// what shows of it.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "render/frame/frames/frame_road.h"
#include "render/frame/screenshots/screenshots.h"
#include "render/sources/capture_layers/capture_layers.h"

namespace tandra::render {

// `layers` as the walk collected them, in drawing order.
std::vector<Uuid> capture_sources_showing(std::span<const CaptureLayer> layers);

struct SceneCaptureShotPorts {
    // The scene's name; none when the collection does not hold the scene.
    std::function<std::optional<std::string>(const Uuid& scene)> scene_name;
    std::function<std::vector<Uuid>(const Uuid& scene)> captures_showing;
    std::function<RenderResult<Screenshot>(const Uuid& source)> shoot;
};

// The screenshots of the captures showing in `scene` (none given: `fallback`, the program's), in
// their order; a scene the collection does not hold, a scene showing no capture and the first
// screenshot that fails end the call with their error.
RenderResult<std::vector<Screenshot>> screenshot_scene_captures(const std::optional<Uuid>& scene,
                                                                const Uuid& fallback,
                                                                const SceneCaptureShotPorts& ports);

}  // namespace tandra::render
