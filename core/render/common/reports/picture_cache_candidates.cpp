#include "render/common/reports/picture_cache_candidates.h"

namespace tandra::render {

std::vector<PictureCacheCandidate> picture_cache_candidates(
    std::span<const PictureTableEntry> pictures, const KeepsPicture& keeps,
    const LastUseOf& last_use) {
    std::vector<PictureCacheCandidate> candidates;
    for (const PictureTableEntry& picture : pictures) {
        if (keeps && keeps(picture.key)) {
            continue;
        }
        candidates.push_back({last_use ? last_use(picture.key) : std::nullopt,
                              std::string(picture.key),
                              uint64_t{picture.width} * picture.height * 4});
    }
    return candidates;
}

}  // namespace tandra::render
