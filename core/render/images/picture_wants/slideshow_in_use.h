#pragma once
// The picture each slideshow stands for in a frame's picture index and in a scene screenshot:
// the one it last showed while that is still loaded, else its first file once that is loaded.

#include <map>
#include <string>

#include "base/uuid.h"
#include "model/state/model_state.h"
#include "render/images/picture_wants/picture_wants.h"

namespace tandra::render {

// Reads `sources.slideshow` and `sources.in_store`; a slideshow without usable files, or whose
// pictures are not loaded yet, is left out. The map is the caller's.
std::map<Uuid, std::string> slideshow_pictures_in_use(
    const ModelState& snapshot, const PictureSources& sources,
    const std::map<Uuid, std::string>& last_shown);

}  // namespace tandra::render
