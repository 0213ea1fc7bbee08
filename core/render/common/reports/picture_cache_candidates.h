#pragma once
// The pictures the renderer's picture cache may let go when its pictures pass their budget:
// every uploaded picture the frame does not keep, with its size and its last use.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tandra::render {

struct PictureTableEntry {
    std::string_view key;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct PictureCacheCandidate {
    std::optional<int64_t> last_used_ms;  // none when the picture was never marked used
    std::string key;
    uint64_t bytes = 0;  // width x height x 4

    friend bool operator==(const PictureCacheCandidate&, const PictureCacheCandidate&) = default;
};

// Whether the frame keeps a picture (its key in any of the frame's three sets, exact text).
using KeepsPicture = std::function<bool(std::string_view key)>;
// The frame time of a picture's last use, or none.
using LastUseOf = std::function<std::optional<int64_t>(std::string_view key)>;

// In the table's order; changes nothing.
std::vector<PictureCacheCandidate> picture_cache_candidates(
    std::span<const PictureTableEntry> pictures, const KeepsPicture& keeps,
    const LastUseOf& last_use);

}  // namespace tandra::render
