#include "render/lettering/text/text_pictures.h"

#include <algorithm>

#include "base/unicode.h"
#include "render/card/textures/texture_maker.h"

namespace tandra::render {

std::vector<uint32_t> text_reference_heights(const ModelState& snapshot,
                                             std::optional<Uuid> second_output_canvas,
                                             std::optional<Uuid> named_canvas) {
    std::vector<uint32_t> heights;
    auto add = [&](uint32_t h) {
        if (std::find(heights.begin(), heights.end(), h) == heights.end()) {
            heights.push_back(h);
        }
    };
    uint32_t main = 1080;
    for (const auto& [id, canvas] : snapshot.canvases) {
        if (std::holds_alternative<canvas_roles::Main>(canvas->role)) {
            main = canvas->reference_height_px;
            break;
        }
    }
    add(main);
    for (const std::optional<Uuid>& id : {second_output_canvas, named_canvas}) {
        if (id) {
            if (const auto* canvas = snapshot.canvases.find(*id)) {
                add(std::max<uint32_t>((*canvas)->reference_height_px, 1));
            }
        }
    }
    return heights;
}

TextWithReveal text_style_with_reveal(const TextServices& services, const ModelState& snapshot,
                                      const Source& source, uint32_t reference_height) {
    TextWithReveal text;
    text.laid_out = services.lay_out(snapshot, source, reference_height);
    text.shown = services.reveal ? services.reveal(snapshot, source, text.laid_out) : text.laid_out;
    return text;
}

void update_text_pictures(const TextPictureContext& context, TextPictures& pictures,
                          const ModelState& snapshot, const std::vector<uint32_t>& heights,
                          const TextServices& services) {
    struct Work {
        TextJob laid_out;
        TextJob revealed;
        Uuid source;
        std::string name;
    };
    std::vector<Work> work;
    std::map<std::pair<Uuid, uint32_t>, TextJob> requests;
    for (const auto& [id, source] : snapshot.sources) {
        if (source->type_id != "tandra.text" && source->type_id != "tandra.timer") {
            continue;
        }
        for (uint32_t height : heights) {
            TextWithReveal text = text_style_with_reveal(services, snapshot, *source, height);
            if (trim_white_space(text.laid_out.text).empty()) {
                continue;
            }
            requests[{id, height}] = text.laid_out;
            work.push_back({std::move(text.laid_out), std::move(text.shown), id,
                            std::string(source->name.text())});
        }
    }
    pictures.requests = std::move(requests);

    std::erase_if(pictures.textures, [&](const auto& e) {
        return std::none_of(work.begin(), work.end(),
                            [&](const Work& w) { return w.laid_out == e.first; });
    });
    std::erase_if(pictures.drawn_from,
                  [&](const auto& e) { return !pictures.textures.contains(e.first); });

    const uint32_t side =
        largest_texture_side(context.device.limits().maxTextureDimension2D, context.limits);
    for (const Work& w : work) {
        const auto drawn = pictures.drawn_from.find(w.laid_out);
        if (pictures.textures.contains(w.laid_out) && drawn != pictures.drawn_from.end() &&
            drawn->second == w.revealed) {
            continue;
        }
        TextBitmap bitmap = services.rasterize(w.revealed, side);
        if (services.paint_effects && !w.revealed.effects_key.empty()) {
            if (const Shared<Source>* source = snapshot.sources.find(w.source)) {
                services.paint_effects(**source, w.revealed, bitmap);
            }
        }
        if (bitmap.width != bitmap.asked.width || bitmap.height != bitmap.asked.height) {
            if (auto line =
                    text_layer_oversize_line(pictures.oversize_warned, w.source, w.name,
                                             bitmap.asked, {bitmap.width, bitmap.height}, side);
                line && services.log) {
                services.log(*line);
            }
        }
        const std::span<const uint8_t> pixels =
            bitmap.pixels ? std::span<const uint8_t>(*bitmap.pixels) : std::span<const uint8_t>();
        pictures.textures[w.laid_out] = std::make_shared<PictureTexture>(
            make_picture_texture(context.device, context.health, context.limits, context.binding,
                                 pixels, bitmap.width, bitmap.height, "text"));
        pictures.drawn_from[w.laid_out] = w.revealed;
        ++pictures.drawn;
    }
    std::erase_if(pictures.oversize_warned,
                  [&](const Uuid& id) { return snapshot.sources.find(id) == nullptr; });
}

}  // namespace tandra::render
