#pragma once
// A screenshot of the program, one scene or one source, as straight-alpha RGBA pixels. What is
// already on screen is reused through the renderer's ports; otherwise the picture is drawn once at
// a fitting size and read back. The renderer's "screenshot active" flag is set for the whole call
// and cleared on every way out.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "render/frame/frames/frame_road.h"

namespace tandra::render {

enum class ShotKind : uint8_t { program, scene, source, captures };

struct ShotTarget {
    ShotKind kind = ShotKind::program;
    Uuid target;  // the scene or the source
};

struct Screenshot {
    std::vector<uint8_t> pixels;  // RGBA, rows packed, width x height x 4 bytes
    uint32_t width = 0;
    uint32_t height = 0;
};

using ScreenshotSize = std::pair<uint32_t, uint32_t>;

// Premultiplied colour made straight in integer arithmetic: for alpha a from 1 to 254 each
// colour c becomes min(255, (a / 2 + c × 255) / a); alpha 0 and 255 stay as they are.
void straighten_premultiplied(std::span<uint8_t> rgba);

// The same for pictures whose bytes hold the sRGB encoding of (linear colour x alpha), as the
// card's sRGB targets store them: each channel is decoded, divided by alpha and encoded again.
// Dividing the encoded bytes themselves would lighten every part-transparent colour.
void straighten_encoded_premultiplied(std::span<uint8_t> rgba);

struct SourceScreenshotSize {
    std::optional<ScreenshotSize>
        live_picture;     // the source's live picture, when the renderer has one
    std::string type_id;  // after following its "source" link
    std::optional<std::pair<double, double>> size_property;  // "size", in canvas heights
    ScreenshotSize canvas{1920, 1080};
    // The source's own size, given the default; none: the default stands.
    std::function<std::optional<ScreenshotSize>(ScreenshotSize)> natural_size;
    // What the source's own crop filters leave of a picture of that size (negative values pad
    // it), for a source drawn through its filters; none: the size stands.
    std::function<ScreenshotSize(ScreenshotSize)> filtered_size;
};

// The live picture's size, or the canvas size; generated looks with a positive "size" are taken
// at that many canvas heights; the source's own size wins, then what its crop filters make of it;
// each side then 16 to 16384.
ScreenshotSize source_shot_size(const SourceScreenshotSize& inputs);

// What a screenshot asks of the renderer. Draws return the read-back pixels as drawn
// (premultiplied); a reuse returns none when no layer of the last frame can stand in.
struct ScreenshotPorts {
    std::function<std::optional<ScreenshotSize>()> main_canvas;
    std::function<bool(const Uuid& scene)> scene_exists;
    std::function<std::optional<RenderResult<Screenshot>>(const ShotTarget& shot)> reuse_layer;
    // The canvas drawn as a tick with `scene`, the program in the on-air list when `on_air`.
    std::function<RenderResult<Screenshot>(const Uuid& scene, bool on_air, ScreenshotSize size)>
        draw_canvas;
    std::function<ScreenshotSize(const Uuid& source, ScreenshotSize canvas)> source_size;
    // The source alone in a scene of its own on a copy of the collection.
    std::function<RenderResult<Screenshot>(const Uuid& source, ScreenshotSize size)> draw_source;
    std::function<void()> clear_on_air_scenes;
    // How the read-back pixels are made straight; none: `straighten_premultiplied`.
    std::function<void(std::span<uint8_t>)> straighten;
};

RenderResult<Screenshot> render_screenshot(bool& screenshot_active, const ShotTarget& shot,
                                           const Uuid& program_scene, const ScreenshotPorts& ports);

// The pixels as an 8-bit RGBA PNG file.
Result<void> write_screenshot_png(const std::string& path, const Screenshot& shot);

}  // namespace tandra::render
