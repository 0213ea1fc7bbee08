#pragma once
// What becomes of each answer of the picture readers: a failure rests the path, a picture the
// store holds already is dropped unless it is a re-read, and the rest go to the card, the large
// ones (past the card's side or the texture budget) by the slow road that can shrink them.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "render/images/picture_store/picture_stores.h"
#include "render/images/stills/animation_updates.h"

namespace tandra::render {

struct FinishedRead {
    std::string path;
    std::optional<std::pair<uint32_t, uint32_t>> size;  // none: the read failed
};

enum class ReadRoad : uint8_t { Drop, Upload, SlowRoad };

struct RoadLimits {
    uint32_t side = 0;                     // the largest texture side
    std::optional<uint64_t> budget_bytes;  // with the texture budget on, what is left of it
    std::string failing_label;             // a test setting: this path's texture fails
};

ReadRoad road_for_picture(const std::string& path, uint32_t width, uint32_t height,
                          const RoadLimits& limits);

// One road per read, in order. Sizes of decoded pictures are recorded; `file_time` gives a
// file's last write, none when it can't be read. The caller drops any pouring of a path sent to
// the card and makes its texture (a texture the card refuses goes the slow road too).
std::vector<ReadRoad> take_finished_reads(
    PictureStores& stores, const std::vector<FinishedRead>& reads, const PicturePaths& all_wanted,
    PicturePaths& rereads, const RoadLimits& limits,
    const std::function<std::optional<uint64_t>(const std::string&)>& file_time,
    std::chrono::steady_clock::time_point now);

}  // namespace tandra::render
