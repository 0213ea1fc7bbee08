#pragma once
// Picture files that change on disk are read again: the new picture replaces the one on the card
// when it arrives, and a file whose read failed is tried again at once.

#include <string>
#include <vector>

#include "render/images/picture_store/picture_stores.h"
#include "render/images/stills/animation_updates.h"

namespace tandra::render {

// The files to watch: every wanted picture and each file a live source plays now, never a still
// pushed from memory.
PicturePaths watched_picture_files(const PicturePaths& all_wanted,
                                   const std::vector<std::string>& live_files);

struct ChangedFiles {
    std::vector<std::string> read_now;  // to ask of the readers' "now" queue
    std::vector<std::string> said;
};

// Forgets the failure and the animation of each wanted changed file; a stored one is asked again
// with its next picture replacing the stored one (`rereads`).
ChangedFiles note_changed_files(PictureStores& stores, const std::vector<std::string>& changed,
                                const PicturePaths& all_wanted, PictureAnimations& animations,
                                PicturePaths& animation_asked, PicturePaths& rereads);

}  // namespace tandra::render
