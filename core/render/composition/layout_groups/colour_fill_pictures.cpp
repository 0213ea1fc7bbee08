#include "render/composition/layout_groups/colour_fill_pictures.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "model/records/values/property_bag.h"
#include "render/card/textures/texture_maker.h"
#include "render/composition/layout_spine/layer_quads.h"
#include "render/generated/fills/fill_pictures.h"

namespace tandra::render {
namespace {

constexpr uint32_t largest_fill_side = 2048;

}  // namespace

std::array<uint32_t, 2> colour_fill_pixels(const Source& source, double aspect,
                                           double reference_height) {
    LayoutVec size{aspect, 1};
    if (const auto* v = property_if<ValueKind::vec2>(source.props, "size"))
        size = {v->first, v->second};
    std::array<uint32_t, 2> px = whole_pixels(size, reference_height);
    const uint32_t longest = std::max(px[0], px[1]);
    if (longest > largest_fill_side) {
        const double scale = double(largest_fill_side) / longest;
        for (uint32_t& side : px)
            side = std::clamp<uint32_t>(static_cast<uint32_t>(std::lround(side * scale)), 1,
                                        largest_fill_side);
    }
    return px;
}

const PictureTexture* colour_fill_picture(const ColourFillPictures& pictures, const Uuid& source,
                                          std::array<uint32_t, 2> size) {
    if (auto exact = pictures.pictures.find({source, size}); exact != pictures.pictures.end())
        return exact->second.texture.get();
    auto any = pictures.pictures.lower_bound({source, {0, 0}});
    if (any != pictures.pictures.end() && any->first.first == source)
        return any->second.texture.get();
    return nullptr;
}

void update_colour_fill_pictures(const TextPictureContext& context, ColourFillPictures& pictures,
                                 const ModelState& snapshot) {
    std::set<std::pair<Uuid, std::array<uint32_t, 2>>> wanted;
    for (const auto& [id, source] : snapshot.sources) {
        if (source->type_id != "tandra.color")
            continue;
        const std::optional<Fill> fill = source_fill(source->props);
        if (!fill)
            continue;
        for (const auto& [canvas_id, canvas] : snapshot.canvases) {
            const double w = canvas->resolution.width;
            const double h = canvas->resolution.height;
            const double aspect = h > 0 ? w / h : 1.0;
            const double reference = std::max<uint32_t>(canvas->reference_height_px, 1);
            const std::pair key{id, colour_fill_pixels(*source, aspect, reference)};
            if (!wanted.insert(key).second)
                continue;
            auto held = pictures.pictures.find(key);
            if (held != pictures.pictures.end() && held->second.fill == *fill &&
                held->second.texture)
                continue;
            const auto [pw, ph] = key.second;
            const std::vector<uint8_t> pixels = render_fill(*fill, pw, ph);
            auto texture = std::make_shared<PictureTexture>(
                make_picture_texture(context.device, context.health, context.limits,
                                     context.binding, pixels, pw, ph, "colour fill"));
            pictures.pictures.insert_or_assign(key, ColourFillPicture{*fill, std::move(texture)});
            ++pictures.painted;
        }
    }
    std::erase_if(pictures.pictures,
                  [&](const auto& entry) { return !wanted.contains(entry.first); });
}

}  // namespace tandra::render
