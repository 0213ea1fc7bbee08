#include "render/frame/program/wipe_thumbnail_picture.h"

#include <optional>
#include <utility>
#include <variant>

#include "render/images/picture_reads/read_picture.h"

namespace tandra::clock {

std::shared_ptr<const render::DecodedPicture> wipe_thumbnail_picture(const Transition& transition) {
    const auto* wipe = std::get_if<transition_kinds::LumaWipe>(&transition.kind);
    const auto* image =
        wipe != nullptr ? std::get_if<wipe_patterns::Image>(&wipe->pattern) : nullptr;
    if (image == nullptr || image->path.empty()) {
        return nullptr;
    }
    std::optional<render::ReadPicture> read =
        render::decode_picture_file(image->path, wipe_thumbnail_max_side);
    if (!read || read->decoded.width == 0 || read->decoded.height == 0) {
        return nullptr;
    }
    return std::make_shared<const render::DecodedPicture>(std::move(read->decoded));
}

}  // namespace tandra::clock
