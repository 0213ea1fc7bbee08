#pragma once
// What the renderer's picture caches hold on the card, counted from the picture sizes by file
// name: every picture counts 4 bytes a pixel, and a picture whose size is not known yet counts
// as a 3840 x 2160 one. Products and sums saturate.

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "render/generated/chat_overlay/services/keep_ready.h"

namespace tandra::chat_overlay {

using PictureSizesByName = std::map<std::string, PictureSize, std::less<>>;

// width x height x 4, held at the largest 64-bit value.
uint64_t picture_card_bytes(PictureSize size);

// The pictures of `names` whose size is known; the others add nothing.
uint64_t picture_bytes_of_names(const std::set<std::string, std::less<>>& names,
                                const PictureSizesByName& sizes);

// The pictures wanted that neither exclusion holds (those are checked first), at their size or,
// unknown, at 33,177,600 bytes.
uint64_t pending_picture_bytes(const std::set<std::string, std::less<>>& wanted,
                               const std::set<std::string, std::less<>>& excluded_a,
                               const std::set<std::string, std::less<>>& excluded_b,
                               const PictureSizesByName& sizes);

}  // namespace tandra::chat_overlay
