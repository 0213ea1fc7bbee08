#pragma once
// Stills pushed in from memory outlive the store's pruning: one wanted again is put back at once,
// and one nobody wants is kept for 10 minutes before it goes for good.

#include <chrono>
#include <set>
#include <string>

#include "render/images/picture_store/picture_stores.h"

namespace tandra::render {

inline constexpr std::chrono::seconds pushed_still_keep{600};

void keep_pushed_stills(PictureStores& stores, const std::set<std::string, std::less<>>& all_wanted,
                        std::chrono::steady_clock::time_point now);

}  // namespace tandra::render
