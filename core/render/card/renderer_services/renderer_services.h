#pragma once
// Small renderer services: the text that names a live source's current input, and an image
// source's picture made ready at once.

#include <cstdint>
#include <optional>
#include <string>

#include "render/images/picture_reads/read_picture.h"
#include "render/images/picture_store/picture_uploads.h"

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

// Where an image source's picture is made ready: the card, the still-pictures store and its
// loading state, and the decoder that reads a file on this thread.
struct ImagePictureKit {
    PictureCard& card;
    PictureStores& stores;
    PictureLoading& loading;
    PictureFileReader decode;
    StillClock::time_point now{};
};

// The picture of `file`, which a source of type `type_id` shows, in the still-pictures store now
// when it can be: a pushed still installed, a waiting upload finished, else the file decoded
// here, within the card's largest side. A file that can't be read leaves nothing behind.
void ensure_image_picture(ImagePictureKit& kit, const std::string& type_id,
                          const std::optional<std::string>& file);

}  // namespace tandra::render
