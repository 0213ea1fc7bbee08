#include "render/images/picture_store/finished_reads.h"

namespace tandra::render {

ReadRoad road_for_picture(const std::string& path, uint32_t width, uint32_t height,
                          const RoadLimits& limits) {
    const uint64_t bytes = uint64_t{width} * height * 4;
    if ((limits.budget_bytes && *limits.budget_bytes < bytes) || width > limits.side ||
        height > limits.side || limits.failing_label == path) {
        return ReadRoad::SlowRoad;
    }
    return ReadRoad::Upload;
}

std::vector<ReadRoad> take_finished_reads(
    PictureStores& stores, const std::vector<FinishedRead>& reads, const PicturePaths& all_wanted,
    PicturePaths& rereads, const RoadLimits& limits,
    const std::function<std::optional<uint64_t>(const std::string&)>& file_time,
    std::chrono::steady_clock::time_point now) {
    std::vector<ReadRoad> roads;
    for (const FinishedRead& read : reads) {
        const bool reread = rereads.erase(read.path) > 0;
        if (!all_wanted.contains(read.path)) {
            stores.requested.erase(read.path);
            roads.push_back(ReadRoad::Drop);
        } else if (!read.size) {
            stores.requested.erase(read.path);
            stores.failed_reads[read.path] =
                FailedRead{now, file_time ? file_time(read.path) : std::nullopt};
            roads.push_back(ReadRoad::Drop);
        } else if (stores.stills.contains(read.path) && !reread) {
            stores.requested.erase(read.path);
            roads.push_back(ReadRoad::Drop);
        } else {
            stores.still_sizes[read.path] = *read.size;
            roads.push_back(
                road_for_picture(read.path, read.size->first, read.size->second, limits));
        }
    }
    return roads;
}

}  // namespace tandra::render
