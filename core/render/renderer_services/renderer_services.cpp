#include "render/renderer_services/renderer_services.h"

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

}  // namespace tandra::render
