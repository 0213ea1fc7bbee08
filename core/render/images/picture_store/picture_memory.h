#pragma once
// The pictures the stores hold, as the memory report counts them: every still read from a file
// and every picture pushed in from memory (once, though it sits in both stores), at the size of
// the texture it has on the card (a picture shown smaller for lack of memory counts at its
// smaller size).

#include <vector>

#include "render/common/reports/memory_report.h"
#include "render/images/picture_store/picture_stores.h"
#include "render/images/picture_store/picture_uploads.h"

namespace tandra::render {

// The keys point into `stores`, which must outlive the answer; a store entry without a texture
// is left out.
std::vector<PictureTextureSize> held_picture_sizes(const PictureStores& stores);

// The pictures still going up to the card, row by row: each texture's size and the decoded
// pixels held for it until its last row is written.
std::vector<PendingPictureUpload> pending_picture_uploads(const PictureLoading& loading);

}  // namespace tandra::render
