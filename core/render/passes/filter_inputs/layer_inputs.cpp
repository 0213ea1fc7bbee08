#include "render/passes/filter_inputs/layer_inputs.h"

#include <algorithm>

#include "base/fatal.h"

namespace tandra::render {
namespace {

ChainInput layer_input(const Uuid& id, const LayerTexture& texture) {
    ChainInput input;
    input.picture = InputPicture::layer;
    input.source = id;
    input.key = texture.key;
    input.width = texture.width;
    input.height = texture.height;
    input.alpha_mode = 0;
    return input;
}

const LayerTexture& stored(LayerTextures& textures, const Uuid& id) {
    auto found = textures.find(id);
    if (found == textures.end())
        fatal("no entry found for key");
    return found->second;
}

std::vector<uint8_t> alpha_of(std::span<const uint8_t> pixels) {
    std::vector<uint8_t> alpha;
    alpha.reserve(pixels.size() / 4);
    for (size_t i = 3; i < pixels.size(); i += 4)
        alpha.push_back(pixels[i]);
    return alpha;
}

}  // namespace

ChainInput make_color_input(LayerTextures& textures, UuidSet& used, const ColourLayer& layer,
                            const MakeLayerTexture& make_texture, const PaintGradient& paint) {
    auto found = textures.find(layer.id);
    if (found == textures.end() || found->second.key != layer.key) {
        std::vector<uint8_t> pixels =
            layer.gradient_fill && paint
                ? paint(*layer.gradient_fill, layer.width, layer.height, {})
                : solid_pixels(layer.width, layer.height, colour_bytes(layer.colour));
        textures[layer.id] =
            LayerTexture{layer.key, make_texture(pixels, layer.width, layer.height, "color layer"),
                         layer.width, layer.height};
    }
    used.insert(layer.id);
    return layer_input(layer.id, stored(textures, layer.id));
}

std::vector<uint8_t> text_layer_pixels(const TextLayer& layer, const TextRaster& bitmap,
                                       const TextSeams& seams) {
    const std::span<const uint8_t> source = *bitmap.pixels;
    std::vector<uint8_t> pixels = layer.gradient_fill && seams.paint_gradient
                                      ? seams.paint_gradient(*layer.gradient_fill, bitmap.width,
                                                             bitmap.height, alpha_of(source))
                                      : tint_pixels(source, layer.colour);
    if (layer.led) {
        return pixels;
    }
    if (layer.outline && seams.paint_outline) {
        const double scale =
            static_cast<double>(bitmap.width) / std::max<uint32_t>(bitmap.asked_width, 1);
        seams.paint_outline(pixels, alpha_of(source), bitmap.width, bitmap.height,
                            layer.outline->width * scale, layer.outline->colour);
    }
    if (layer.background) {
        over_background(pixels, *layer.background);
    }
    return pixels;
}

std::optional<ChainInput> make_text_input(LayerTextures& textures, UuidSet& used,
                                          const TextLayer& layer, const TextSeams& seams) {
    if (is_blank_text(layer.text)) {
        return std::nullopt;
    }
    const std::string key = text_layer_key(layer.job_key, layer.text_style_key);
    auto found = textures.find(layer.id);
    if (found == textures.end() || found->second.key != key) {
        const TextRaster bitmap = seams.rasterize();
        if (bitmap.width != bitmap.asked_width || bitmap.height != bitmap.asked_height) {
            if (seams.tell_oversize)
                seams.tell_oversize(bitmap);
        }
        const std::vector<uint8_t> pixels = text_layer_pixels(layer, bitmap, seams);
        PictureTexture picture =
            seams.make_texture(pixels, bitmap.width, bitmap.height, "tinted text");
        if (layer.led && seams.draw_led) {
            const double scale =
                static_cast<double>(bitmap.width) / std::max<uint32_t>(bitmap.asked_width, 1);
            picture = seams.draw_led(std::move(picture), scale);
        }
        textures[layer.id] =
            LayerTexture{key, std::move(picture), bitmap.asked_width, bitmap.asked_height};
    }
    used.insert(layer.id);
    return layer_input(layer.id, stored(textures, layer.id));
}

std::optional<ChainInput> make_picture_input(const Uuid& source,
                                             const std::optional<std::string>& picked_file,
                                             const std::optional<StoredPicture>& stored_picture,
                                             std::optional<uint64_t> animation_frame,
                                             std::optional<AutoKey> auto_key) {
    if (!picked_file || !stored_picture) {
        return std::nullopt;
    }
    ChainInput input;
    input.picture = InputPicture::picture;
    input.source = source;
    input.path = *picked_file;
    input.key = picture_input_key(*picked_file, animation_frame);
    input.width = stored_picture->width;
    input.height = stored_picture->height;
    input.alpha_mode = 0;
    input.auto_key = auto_key;
    return input;
}

}  // namespace tandra::render
