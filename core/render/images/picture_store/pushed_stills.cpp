#include "render/images/picture_store/pushed_stills.h"

namespace tandra::render {

void keep_pushed_stills(PictureStores& stores, const std::set<std::string, std::less<>>& all_wanted,
                        std::chrono::steady_clock::time_point now) {
    for (auto& [key, pushed] : stores.pushed) {
        if (all_wanted.contains(key)) {
            pushed.unwanted_since.reset();
            if (!stores.stills.contains(key) && pushed.picture) {
                install_still_picture(stores, key, pushed.picture, pushed.opaque);
            }
        } else if (!pushed.unwanted_since) {
            pushed.unwanted_since = now;
        }
    }
    std::erase_if(stores.pushed, [&](const auto& entry) {
        return entry.second.unwanted_since &&
               now - *entry.second.unwanted_since >= pushed_still_keep;
    });
}

}  // namespace tandra::render
