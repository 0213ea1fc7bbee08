#pragma once
// What drawing a scene asks of the parts of the renderer around it: the lighting step of a lit
// scene, the scene's own filters, the filtered picture of an item's layer, the pack transitions
// of layers being shown or hidden, whether a nested scene still waits for a live source, and
// the draw-time statistics. The defaults stand in until those parts are built: nothing is lit
// or filtered here, an item's layer shows the picture its record already holds.

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "render/composition/scenes/draw_context.h"
#include "render/composition/scenes/nested_sizes.h"
#include "render/composition/scenes/scene_groups.h"
#include "render/frame/canvas_state/canvas_layer_state.h"
#include "render/frame/frames/frame_road.h"

namespace tandra::render {

class PackTransitions;

// 0: program or preview, making missing item state; 1: item pictures only for items that have
// state; 2: a thumbnail, without item pictures.
enum class SceneDrawMode : uint8_t { Program = 0, KnownItems = 1, Thumbnail = 2 };

// Pictures drawn in place of layers, by layer index; premultiplied.
using OverridePictures = std::unordered_map<uint64_t, ItemLayerPicture>;

class SceneServices {
  public:
    virtual ~SceneServices() = default;

    // Draws a lit scene (`filter` is the lighting filter's index in its filter list) at about
    // `size` and `scale`; none when it drew nothing, and the scene is drawn whole.
    virtual RenderResult<std::optional<GpuPicture>> draw_lit_scene(WGPUCommandEncoder,
                                                                   const SceneGroup&,
                                                                   size_t /*filter*/, PixelSize,
                                                                   double /*scale*/, DrawContext&) {
        return std::nullopt;
    }

    // The scene's own filters run over its drawn picture; none keeps the drawn one.
    virtual std::optional<GpuPicture> filter_scene_picture(WGPUCommandEncoder, const SceneGroup&,
                                                           const GpuPicture&, double /*scale*/) {
        return std::nullopt;
    }

    // The picture of `layer` (an index into the group's layers) of the span's item; none: the
    // layer's own picture. The group holds what the layer shows unfiltered.
    virtual std::optional<ItemLayerPicture> item_picture(WGPUCommandEncoder,
                                                         ItemLayerRecord& record,
                                                         const SceneGroup& /*group*/,
                                                         const ItemSpan& span, uint64_t layer) {
        const uint64_t k = layer - span.first;
        if (k < record.layers.size() && record.layers[k] && record.layers[k]->group) {
            return record.layers[k];
        }
        return std::nullopt;
    }

    // The pack transitions of layers being shown or hidden; none leaves such layers as they
    // are (no pack transition can be had).
    virtual PackTransitions* pack_transitions() { return nullptr; }

    // A live source the nested scene shows has no picture and no status yet.
    virtual bool shows_starting_live_source(const Uuid& /*nested_scene*/) { return false; }

    virtual void add_draw_time(const Uuid& /*scene*/, double /*ms*/) {}
};

struct SceneDrawOptions {
    Uuid canvas;
    SceneDrawMode mode = SceneDrawMode::Program;
    CanvasLayerState* layer_state = nullptr;  // none: no item pictures
    SceneServices* services = nullptr;        // none: the stand-ins
};

}  // namespace tandra::render
