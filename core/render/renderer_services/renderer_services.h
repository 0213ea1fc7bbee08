#pragma once
// Small renderer services: the text that names a live source's current input, and which step
// makes an image source's picture ready at once (the rest comes from the stores that do it).

#include <cstdint>
#include <optional>
#include <string>

namespace tandra::render {

// What a live record says of its current input.
struct InputDescription {
    std::string display_name;
    std::string second_name;
    std::optional<std::string> detail;
};

// The display name, or the second name when the display name is blank; then " (detail)" when
// there is a detail. None without a description.
std::optional<std::string> live_source_label(const std::optional<InputDescription>& input);

enum class ImagePictureStep : uint8_t {
    nothing,         // not an image source, no file, or its still is already there
    install_pushed,  // a pushed still of the path becomes its still picture
    finish_upload,   // a paced upload of the path waiting is finished now
    decode_now,      // the file is read and decoded on this thread
};

// For a source of type `type_id` (exactly "tandra.image") showing `file`.
ImagePictureStep image_picture_step(const std::string& type_id,
                                    const std::optional<std::string>& file, bool still_held,
                                    bool pushed_held, bool upload_waiting);

}  // namespace tandra::render
