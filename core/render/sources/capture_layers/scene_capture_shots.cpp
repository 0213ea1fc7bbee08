#include "render/sources/capture_layers/scene_capture_shots.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace tandra::render {

std::vector<Uuid> capture_sources_showing(std::span<const CaptureLayer> layers) {
    struct Shown {
        Uuid source;
        long long x = 0;
        long long y = 0;
    };
    std::vector<Shown> shown;
    for (size_t i = 0; i < layers.size(); ++i) {
        if (!layers[i].shows) {
            continue;
        }
        const CaptureCoverage seen = measure_coverage(layers, i);
        if (seen.inside == 0 || !(seen.covered < 0.95 * seen.inside)) {
            continue;
        }
        if (std::ranges::find(shown, layers[i].source_id, &Shown::source) != shown.end()) {
            continue;
        }
        shown.push_back({layers[i].source_id, std::llround(100 * seen.centre[0]),
                         std::llround(100 * seen.centre[1])});
    }
    std::ranges::stable_sort(shown, [](const Shown& a, const Shown& b) {
        return std::tie(a.x, a.y) < std::tie(b.x, b.y);
    });
    std::vector<Uuid> ids;
    for (const Shown& s : shown) {
        ids.push_back(s.source);
    }
    return ids;
}

RenderResult<std::vector<Screenshot>> screenshot_scene_captures(
    const std::optional<Uuid>& scene, const Uuid& fallback, const SceneCaptureShotPorts& ports) {
    const Uuid asked = scene.value_or(fallback);
    const std::optional<std::string> name =
        ports.scene_name ? ports.scene_name(asked) : std::nullopt;
    if (!name) {
        return render_failure(RenderError::Kind::Readback, "that scene isn't in the collection");
    }
    const std::vector<Uuid> sources =
        ports.captures_showing ? ports.captures_showing(asked) : std::vector<Uuid>{};
    if (sources.empty()) {
        return render_failure(RenderError::Kind::NoCapture, *name);
    }
    std::vector<Screenshot> shots;
    for (const Uuid& source : sources) {
        if (!ports.shoot) {
            return render_failure(RenderError::Kind::Readback, "the source has no picture yet");
        }
        RenderResult<Screenshot> shot = ports.shoot(source);
        if (!shot) {
            return std::unexpected(std::move(shot.error()));
        }
        shots.push_back(std::move(*shot));
    }
    return shots;
}

}  // namespace tandra::render
