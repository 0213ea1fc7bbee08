#include "render/card/renderer_services/renderer_services.h"

#include <algorithm>
#include <utility>

#include "base/unicode.h"

namespace tandra::render {

std::optional<std::string> live_source_label(const std::optional<InputDescription>& input) {
    if (!input) {
        return std::nullopt;
    }
    std::string name =
        trim_white_space(input->display_name).empty() ? input->second_name : input->display_name;
    if (input->detail) {
        name += " (" + *input->detail + ")";
    }
    return name;
}

ImagePictureStep image_picture_step(const std::string& type_id,
                                    const std::optional<std::string>& file, bool still_held,
                                    bool pushed_held, bool upload_waiting) {
    if (type_id != "tandra.image" || !file || still_held) {
        return ImagePictureStep::nothing;
    }
    if (pushed_held) {
        return ImagePictureStep::install_pushed;
    }
    return upload_waiting ? ImagePictureStep::finish_upload : ImagePictureStep::decode_now;
}

void ensure_image_picture(ImagePictureKit& kit, const std::string& type_id,
                          const std::optional<std::string>& file) {
    PictureStores& stores = kit.stores;
    const auto still = file ? stores.stills.find(*file) : stores.stills.end();
    const auto pushed = file ? stores.pushed.find(*file) : stores.pushed.end();
    const bool pushed_held = pushed != stores.pushed.end() && pushed->second.picture;
    const bool upload_waiting =
        file && std::any_of(kit.loading.uploads.begin(), kit.loading.uploads.end(),
                            [&](const PictureUpload& upload) { return upload.path == *file; });
    switch (image_picture_step(type_id, file, still != stores.stills.end() && still->second,
                               pushed_held, upload_waiting)) {
        case ImagePictureStep::nothing:
            return;
        case ImagePictureStep::install_pushed:
            install_still_picture(stores, *file, pushed->second.picture, pushed->second.opaque);
            return;
        case ImagePictureStep::finish_upload:
            finish_picture_upload(kit.card, stores, kit.loading, *file, kit.now, {}, false);
            return;
        case ImagePictureStep::decode_now:
            break;
    }
    if (!kit.decode) {
        return;
    }
    std::optional<ReadPicture> read;
    try {
        read = kit.decode(*file, kit.card.device.limits().maxTextureDimension2D);
    } catch (...) {
        return;  // a decoder that throws read nothing
    }
    // Fewer pixels than the size says would be read past their end.
    if (!read ||
        read->decoded.pixels.size() / 4 < uint64_t{read->decoded.width} * read->decoded.height) {
        return;
    }
    install_picture_texture(kit.card, stores, kit.loading, *file, std::move(*read), kit.now);
}

}  // namespace tandra::render
