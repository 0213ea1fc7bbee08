#pragma once
// The frame pass's word on the main program output, turned into picks: a picture source with
// random pick on that comes into view picks again (or keeps a pick made less than a second
// before), and one that leaves it has its next file loaded ahead.

#include <functional>

#include "model/records/sources/source.h"
#include "render/frame/timing/shown_sources.h"
#include "render/images/random_pick/image_sources.h"

namespace tandra::render {

// `source_of` finds a source of the frame's collection, nullptr for none; the hooks do nothing
// for sources that are no picture source picking at random.
RandomPickHooks random_pick_hooks(std::function<const Source*(const Uuid&)> source_of,
                                  FolderListings& folders, RandomPickTable& table);

}  // namespace tandra::render
