#pragma once
// The pictures of text, colour, visualizer and live layers after their sources' own filters, as
// the filter phase of the tick left them: a layer whose source has one is drawn from it instead of
// its own picture. Auroras, input overlays and LED lettered texts are drawn by the phase alone, so
// their layers always show its picture.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "base/uuid.h"
#include "gpu/binding_abi.h"
#include "gpu/owned.h"
#include "model/records/layers/crop.h"
#include "model/records/sources/source.h"
#include "render/card/textures/gpu_picture.h"
#include "render/frame/canvas_state/canvas_layer_state.h"

namespace tandra::render {

struct FilteredLayerPicture {
    std::shared_ptr<const gpu::Owned<WGPUBindGroup>> group;  // against "tex"
    uint32_t width = 0;
    uint32_t height = 0;
    GpuPicture picture;  // the filtered picture the group samples
    // How the picture holds alpha: 1 premultiplied (as filter passes write it), 0 straight (a
    // layer's own picture that no filter drew over).
    uint32_t alpha_mode = 1;
    // Pixels of transparent room on every side the source's filters were given to draw into:
    // the picture the layer shows lies inside it.
    uint32_t border = 0;
};

// By source id.
using FilteredLayerPictures = std::unordered_map<Uuid, FilteredLayerPicture, UuidHash>;

// The source kinds whose layers the filter phase filters (pictures are filtered layer by layer
// as the scene draws them).
bool phase_filters_kind(std::string_view type_id);

// Kinds nothing but the filter phase draws: their layers show its picture, filters or not.
bool phase_draws_kind(std::string_view type_id);

// Mirrors, switchers and dynamic sources: they show another source's picture.
bool linked_kind(std::string_view type_id);

// A source of such a kind with an enabled filter that draws a pass: its layer shows only its
// filtered picture, never its own (a hiding filter must not fail open). An aurora, and a text or
// timer with an LED look (the phase letters it with lamps), always.
bool layer_shows_filtered(const Source& source);

// A live source whose filters that draw are crops alone, each keeping only pixels of the picture
// it cuts: what they cut off its `width` x `height` picture, as a layer's own crop cuts. Its
// layer shows its own picture so cut, texel for texel what the crops' passes would draw, and
// no pass runs for it. None for any other source (a crop that pads goes through the chain).
std::optional<CropPx> filters_as_layer_crop(const Source& source, uint32_t width,
                                            uint32_t height);

}  // namespace tandra::render
