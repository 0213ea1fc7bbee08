#pragma once
// The filter inputs of colour, text and picture sources. Colour and text layers are drawn on the
// CPU and kept on the card per source under a key text, so an unchanged layer is neither drawn
// nor uploaded again; a picture source only names a picture the still-pictures store holds.
// What this needs of the renderer around it (making textures, painting gradients and outlines,
// rasterizing text, the LED pass) comes in as functions.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/card/textures/picture_texture.h"
#include "render/frame/canvas_state/canvas_layer_state.h"
#include "render/passes/filter_inputs/layer_pixels.h"
#include "render/passes/filter_phase/filter_input.h"
#include "render/passes/filter_phase/phase_source.h"

namespace tandra::render {

struct LayerTexture {
    std::string key;
    PictureTexture picture;
    uint32_t width = 0;  // the size the layer is taken to have (a text's asked size)
    uint32_t height = 0;
};

using LayerTextures = std::unordered_map<Uuid, LayerTexture, UuidHash>;

// Makes a texture of straight sRGB RGBA pixels under `label`.
using MakeLayerTexture = std::function<PictureTexture(
    std::span<const uint8_t> pixels, uint32_t width, uint32_t height, const std::string& label)>;
// Paints the gradient fill (as written in the settings) at width x height, through `mask` (one
// alpha byte a pixel) when it is not empty.
using PaintGradient = std::function<std::vector<uint8_t>(
    const std::string& fill, uint32_t width, uint32_t height, std::span<const uint8_t> mask)>;

struct ColourLayer {
    Uuid id;
    std::string key;  // the style's colour key
    uint32_t width = 0;
    uint32_t height = 0;
    std::optional<std::array<float, 4>> colour;
    std::optional<std::string> gradient_fill;
};

// The colour layer, drawn and uploaded ("color layer") only when its key changed.
ChainInput make_color_input(LayerTextures& textures, UuidSet& used, const ColourLayer& layer,
                            const MakeLayerTexture& make_texture, const PaintGradient& paint);

// A rasterized text: straight RGBA, possibly smaller than the size the job asked for.
struct TextRaster {
    std::shared_ptr<const std::vector<uint8_t>> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t asked_width = 0;
    uint32_t asked_height = 0;
};

struct TextLayer {
    Uuid id;
    std::string text;  // after its reveal
    std::string job_key;
    std::string text_style_key;
    std::array<float, 4> colour{1, 1, 1, 1};
    std::optional<std::string> gradient_fill;
    std::optional<Rgba8> background;
    std::optional<OutlineStyle> outline;  // width at the reference height
    bool led = false;
};

struct TextSeams {
    std::function<TextRaster()> rasterize;
    std::function<void(const TextRaster&)> tell_oversize;  // once per source is the caller's
    PaintGradient paint_gradient;
    // Draws an outline of `width` pixels and `colour` around `alpha` into `pixels`.
    std::function<void(std::span<uint8_t> pixels, std::span<const uint8_t> alpha, uint32_t width,
                       uint32_t height, double outline_width, Rgba8 colour)>
        paint_outline;
    // The LED pass over the tinted picture; its picture replaces the tinted one.
    std::function<PictureTexture(PictureTexture tinted, double scale)> draw_led;
    MakeLayerTexture make_texture;
};

// None for a blank text. Drawn ("tinted text") only when the key changed.
std::optional<ChainInput> make_text_input(LayerTextures& textures, UuidSet& used,
                                          const TextLayer& layer, const TextSeams& seams);

// The pixels of a text layer before upload: tinted or filled, then outlined or laid over its
// background (neither with LED lamps, which draw their own).
std::vector<uint8_t> text_layer_pixels(const TextLayer& layer, const TextRaster& bitmap,
                                       const TextSeams& seams);

struct StoredPicture {
    uint32_t width = 0;  // logical size
    uint32_t height = 0;
};

// A picture source's input by path: none when no file is picked or it is not decoded yet.
std::optional<ChainInput> make_picture_input(const Uuid& source,
                                             const std::optional<std::string>& picked_file,
                                             const std::optional<StoredPicture>& stored,
                                             std::optional<uint64_t> animation_frame,
                                             std::optional<AutoKey> auto_key);

}  // namespace tandra::render
