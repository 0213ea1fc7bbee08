#include "render/images/picture_store/changed_files.h"

#include <fmt/format.h>

namespace tandra::render {

PicturePaths watched_picture_files(const PicturePaths& all_wanted,
                                   const std::vector<std::string>& live_files) {
    PicturePaths watched = all_wanted;
    watched.insert(live_files.begin(), live_files.end());
    std::erase_if(watched,
                  [](const std::string& path) { return path.starts_with(memory_still_prefix); });
    return watched;
}

ChangedFiles note_changed_files(PictureStores& stores, const std::vector<std::string>& changed,
                                const PicturePaths& all_wanted, PictureAnimations& animations,
                                PicturePaths& animation_asked, PicturePaths& rereads) {
    ChangedFiles result;
    for (const std::string& path : changed) {
        if (!all_wanted.contains(path)) {
            continue;
        }
        stores.failed_reads.erase(path);
        animations.erase(path);
        animation_asked.erase(path);
        if (stores.stills.contains(path)) {
            result.said.push_back(
                fmt::format("picture: \"{}\" changed on disk: reading it again\n", path));
            stores.requested.insert(path);
            rereads.insert(path);
            result.read_now.push_back(path);
        }
    }
    return result;
}

}  // namespace tandra::render
