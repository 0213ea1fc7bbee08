#pragma once
// A planned canvas frame as the drawing code reads it: the shown scene's group with its nested
// scenes' groups in drawing order, each layer with the picture it samples.

#include <functional>
#include <optional>

#include "render/composition/layout_spine/scene_layout.h"
#include "render/frame/frame_pass/frame_phases.h"

namespace tandra::render {

// The picture a layer samples and, for a source's picture, the source it shows unfiltered.
struct FoundPicture {
    EntryPicture picture;
    std::optional<LayerSourcePicture> source;
};

// Finds the renderer's picture for a quad's content; none: the layer is not drawn this frame.
// A nested scene's quad needs none: its picture is the scene's own draw.
using PictureFinder = std::function<std::optional<FoundPicture>(const QuadContent&)>;

CanvasLayout canvas_layout_groups(const CanvasFramePlan& plan, const PictureFinder& find);

}  // namespace tandra::render
