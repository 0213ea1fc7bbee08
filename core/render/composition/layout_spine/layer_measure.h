#pragma once
// What a layer shows and how large that picture naturally is: the picture the compositor
// samples (a solid colour, a file, a nested scene, text, a source's filtered picture, a live
// frame, a blur box region, or nothing with the reason), its size in layout units, the part left
// after the layer's crop, and its tint.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "base/uuid.h"
#include "model/state/model_state.h"
#include "render/composition/layout_spine/layer_transform.h"
#include "render/sources/slideshows/slideshow.h"

namespace tandra::render {

namespace quad_contents {
struct Solid {};
struct ImageFile {
    std::string path;
    // A slide of this slideshow source, shown through the source's filters.
    std::optional<Uuid> slide_of;
};
struct Scene {
    Uuid scene;
};
// Text laid out at the drawing canvas's reference height, whose picture it names.
struct Text {
    Uuid source;
    double reference_height = 0;
};
struct SourcePicture {
    Uuid source;
};
struct LiveFrame {
    Uuid source;
};
struct BlurBox {
    Uuid source;
};
// Nothing to draw; the label says why when a user can act on it or a picture is coming.
struct Nothing {
    std::optional<std::string> label;
};
}  // namespace quad_contents

using QuadContent =
    std::variant<quad_contents::Solid, quad_contents::ImageFile, quad_contents::Scene,
                 quad_contents::Text, quad_contents::SourcePicture, quad_contents::LiveFrame,
                 quad_contents::BlurBox, quad_contents::Nothing>;

struct MeasuredLayer {
    QuadContent content;
    LayoutVec natural_size{};
    std::array<float, 4> uv{0, 0, 1, 1};
    std::array<float, 4> tint{1, 1, 1, 1};
};

// One canvas as the layout sees it.
struct LayoutCanvas {
    Uuid id;
    double aspect = 16.0 / 9.0;      // resolution width over height
    double reference_height = 1080;  // a stored 0 counts as 1
};
LayoutCanvas layout_canvas(const Canvas& canvas);

using MeasuredPixels = std::array<double, 2>;

// A slideshow source as the frame shows it.
struct ShownSlideshow {
    std::shared_ptr<const SlideshowPlan> plan;  // never none
    std::optional<std::string> fallback;        // shown while the current picture is not decoded
    bool filtered = false;                      // an enabled filter of the source draws a pass
};

// What the renderer knows of pictures it keeps; each gives nothing while it does not know.
struct LayoutMeasures {
    std::function<std::optional<MeasuredPixels>(const std::string& path)> image_size;
    // The laid-out text of a text or timer source at the canvas's reference height.
    std::function<std::optional<MeasuredPixels>(const Source&, double reference_height)> text_size;
    // A live source's current picture.
    std::function<std::optional<MeasuredPixels>(const Uuid& source)> picture_size;
    // The file an image source shows now.
    std::function<std::optional<std::string>(const Source&)> image_file;
    // The source has an enabled filter that draws a GPU pass.
    std::function<bool(const Source&)> needs_pass;
    // The source's settings hold a gradient fill it is painted with.
    std::function<bool(const Source&)> has_fill;
    // A text or timer source's picture carries its own colours (a fill, outline or background
    // painted in): it is drawn untinted.
    std::function<bool(const Source&, double reference_height)> text_painted;
    // A slideshow source's show; none for other sources (and for a slideshow without pictures).
    std::function<std::optional<ShownSlideshow>(const Source&)> slideshow;
    // The size after the source's crop and scroll filters; none: unchanged.
    std::function<MeasuredPixels(const Source&, MeasuredPixels)> filtered_size;
    // What a live source's crop filters cut off its picture when its layer's own crop draws
    // them in its place; none: its filters, if any, draw its picture.
    std::function<std::optional<CropPx>(const Source&, MeasuredPixels)> filters_crop;
};

struct FrozenLayouts;

struct LayoutContext {
    const ModelState& state;
    LayoutMeasures measures;
    LayoutCanvas drawing;  // the canvas whose layout is laid out
    LayoutCanvas target;   // the canvas the frame is for
    LayoutCanvas main;
    int64_t frame_time_ms = 0;
    // The target canvas's layers frozen on air (frozen_layouts.h), when what is laid out is on
    // air there; none: no layer is frozen.
    FrozenLayouts* frozen = nullptr;
};

// The canvas a scene is laid out for (the target when it has a layout there, else the main
// canvas) and its frame there: the layout's custom size, else (aspect, 1).
struct SceneFrame {
    LayoutCanvas canvas;
    LayoutVec frame{};
    const SceneLayout* layout = nullptr;  // none: the scene or its layout is missing
};
SceneFrame scene_frame_for_canvas(const LayoutContext& context, const Uuid& scene);

// A nested scene's picture size in the drawing canvas's layout units.
LayoutVec scene_frame_in_target(const LayoutContext& context, const Uuid& scene);

// Both sides finite and above 0. A scene framed otherwise (a saved layout whose ratio is
// negative or not a number) has no picture to place: the layer showing it is skipped.
bool usable_scene_frame(LayoutVec frame);

// Never fails: a layer that cannot be drawn gives Nothing.
MeasuredLayer measure_layer(const LayoutContext& context, const Item& item);

}  // namespace tandra::render
