#include "render/passes/filter_phase/source_pixel_size.h"

namespace tandra::render {

std::optional<SourcePixels> source_pixel_size(const SourceSizeLookups& lookups,
                                              const Uuid& source) {
    const Uuid id = lookups.link_target(source).value_or(source);
    lookups.ensure_image_picture(id);
    if (auto live = lookups.live_picture(id))
        return live;
    if (auto generated = lookups.generated_texture(id))
        return generated;
    return lookups.still_picture(id);
}

}  // namespace tandra::render
