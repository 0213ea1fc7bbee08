#include "render/composition/layout_spine/frozen_layouts.h"

#include "render/composition/layout_spine/layer_quads.h"

namespace tandra::render {

MeasuredLayer recropped(const MeasuredLayer& uncropped, const CropPx& crop,
                        double reference_height) {
    if (crop == CropPx{}) {
        return uncropped;
    }
    const double h = reference_height > 0 ? reference_height : 1;
    const CroppedPicture cut = cropped_picture(
        {uncropped.natural_size[0] * h, uncropped.natural_size[1] * h}, crop, reference_height);
    MeasuredLayer out = uncropped;
    out.natural_size = cut.natural_size;
    const std::array<float, 4>& was = uncropped.uv;
    const float du = was[2] - was[0];
    const float dv = was[3] - was[1];
    out.uv = {was[0] + du * cut.uv[0], was[1] + dv * cut.uv[1], was[0] + du * cut.uv[2],
              was[1] + dv * cut.uv[3]};
    return out;
}

}  // namespace tandra::render
