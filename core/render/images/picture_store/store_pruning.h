#pragma once
// The still-pictures store follows what the collection may need: pictures no source can want any
// more go, with everything kept beside them, and each picture shown now or soon is stamped with
// the frame time, which keeps it from eviction for a minute.

#include <cstdint>
#include <map>
#include <string>

#include "render/images/picture_store/picture_stores.h"
#include "render/images/stills/animation_updates.h"

namespace tandra::render {

using LastOnAir = std::map<std::string, int64_t, std::less<>>;  // frame time, Unix ms

void prune_picture_stores(PictureStores& stores, const PicturePaths& all_wanted);

void note_last_on_air(LastOnAir& last_on_air, const PicturePaths& on_air_now,
                      const PicturePaths& slideshow_upcoming, const PicturePaths& all_wanted,
                      int64_t frame_time_ms);

}  // namespace tandra::render
