#pragma once
// A picture file read and decoded, with what the still-pictures store keeps beside its pixels.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "render/images/picture_reads/decode_budget.h"
#include "render/images/pictures/decoded_picture.h"
#include "render/passes/border_key/border_key.h"

namespace tandra::render {

// A file's own size when it was larger than the card takes and was made smaller to fit.
struct MadeSmaller {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t largest_side = 0;  // the side it was fitted to
    friend bool operator==(const MadeSmaller&, const MadeSmaller&) = default;
};

struct ReadPicture {
    DecodedPicture decoded;
    AutoKey auto_key;
    std::optional<MadeSmaller> made_smaller = std::nullopt;
};

// The longest side a file's picture may have before it is made smaller to fit the card.
inline constexpr uint32_t largest_decoded_side = 65535;

struct PictureRead {
    PictureRead() = default;
    PictureRead(std::string path, std::optional<ReadPicture> picture, DecodeGrant held = {})
        : path(std::move(path)), picture(std::move(picture)), held(std::move(held)) {}

    std::string path;
    std::optional<ReadPicture> picture;  // none: the file can't be read or decoded
    DecodeGrant held;  // the decode budget the pixels take until this answer is let go
};

using PictureFileReader =
    std::function<std::optional<ReadPicture>(const std::string& path, uint32_t max_side)>;
// A reader that asks `allow` for the picture's size before taking pixel memory.
using BudgetedFileReader = std::function<std::optional<ReadPicture>(
    const std::string& path, uint32_t max_side, const DecodeAllowance& allow)>;

// Reads and decodes on the calling thread; a picture with a side above `max_side` (the card's
// largest texture side) is decoded whole and made smaller to fit it, its shape kept (see
// fit_picture.h), and says so in `made_smaller`. A file with a side above largest_decoded_side
// is refused, as is, without an allowance, one whose whole decode would take more than the
// default decode budget. Clear pixels next to the picture take its colour (alpha unchanged), and
// the automatic key is worked out here too, so the frame never scans the pixels.
std::optional<ReadPicture> decode_picture_file(const std::string& path, uint32_t max_side);
// The same, asking `allow` once the header has given the size (the file's own: the whole decode
// is held until the smaller picture is made).
std::optional<ReadPicture> decode_picture_within(const std::string& path, uint32_t max_side,
                                                 const DecodeAllowance& allow);

// How many picture files this process has started to decode (each file opened by the two above),
// on whatever thread: a picture kept decoded is never counted again.
uint64_t picture_decode_count();

}  // namespace tandra::render
