#pragma once
// The gradient pictures of colour sources whose settings hold a fill: painted on the processor at
// the size the layer has on each canvas (the fill's own `render_fill`), uploaded once, and painted
// again only when the fill or the size changes. Pictures no colour source asks for any more go in
// the same tick.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "model/state/model_state.h"
#include "render/card/textures/picture_texture.h"
#include "render/generated/fills/fills.h"
#include "render/lettering/text/text_pictures.h"

namespace tandra::render {

// The pixel size a colour source's picture is painted at on a canvas of `aspect` and
// `reference_height`: its "size" (else the whole canvas) in pixels, each side 1 ... 2048, the
// longer side scaled down to 2048 with the shape kept.
std::array<uint32_t, 2> colour_fill_pixels(const Source& source, double aspect,
                                           double reference_height);

struct ColourFillPicture {
    Fill fill;
    std::shared_ptr<PictureTexture> texture;
};

struct ColourFillPictures {
    // By source and painted size.
    std::map<std::pair<Uuid, std::array<uint32_t, 2>>, ColourFillPicture> pictures;
    uint64_t painted = 0;
};

// The picture of `source` at the size, else any picture of it (a canvas laid out at another
// height samples the same gradient); none while it has none.
const PictureTexture* colour_fill_picture(const ColourFillPictures& pictures, const Uuid& source,
                                          std::array<uint32_t, 2> size);

// Every colour source with a fill gets its picture for each canvas of the snapshot.
void update_colour_fill_pictures(const TextPictureContext& context, ColourFillPictures& pictures,
                                 const ModelState& snapshot);

}  // namespace tandra::render
