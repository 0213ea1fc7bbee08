#include "output/screenshots/saved_picture.h"

#include <algorithm>
#include <span>
#include <utility>

#include "output/screenshots/lanczos_scale.h"
#include "output/screenshots/png_file.h"

namespace tandra::shots {

Result<PictureSize> save_fitted_png(const ShotPicture& picture, PictureSize box,
                                    const std::filesystem::path& target) {
    const uint64_t length = uint64_t{picture.width} * picture.height * 4;  // never wraps
    if (!picture.rgba || length > picture.rgba->size()) {
        return fail("the picture came back the wrong size");
    }
    const std::span<const uint8_t> pixels(picture.rgba->data(), static_cast<size_t>(length));
    bool anything = false;
    for (size_t i = 3; i < pixels.size(); i += 4) {
        if (pixels[i] != 0) {
            anything = true;
            break;
        }
    }
    if (!anything) {
        return fail("there's nothing to show");
    }
    const PictureSize from{picture.width, picture.height};
    const PictureSize to = fit_in_box(from, box);
    if (to == from) {
        TRY(write_png_replacing(target, pixels, to));
        return to;
    }
    const std::vector<uint8_t> scaled = scale_lanczos3(pixels, from, to);
    TRY(write_png_replacing(target, scaled, to));
    return to;
}

void bgra_to_rgba(std::vector<uint8_t>& pixels) {
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        std::swap(pixels[i], pixels[i + 2]);
    }
}

}  // namespace tandra::shots
