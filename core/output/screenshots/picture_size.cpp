#include "output/screenshots/picture_size.h"

#include <algorithm>
#include <cmath>

#include "base/saturating_to_int.h"

namespace tandra::shots {

PictureSize fit_in_box(PictureSize picture, PictureSize box) {
    const double box_w = std::max<uint32_t>(box.width, 1);
    const double box_h = std::max<uint32_t>(box.height, 1);
    // A side of 0 divides to infinity and so never decides the factor.
    const double s = std::min({box_w / picture.width, box_h / picture.height, 1.0});
    auto side = [s](uint32_t v) {
        const uint32_t scaled = saturating_to_int<uint32_t>(std::round(v * s), 0);
        return std::max<uint32_t>(scaled, 1);
    };
    return {side(picture.width), side(picture.height)};
}

}  // namespace tandra::shots
