#pragma once
// Each slideshow source's show, kept process-wide under the "shows" lock so the frame asks for
// it on every frame at the cost of a lookup: a show is read again from the source's settings
// when it is more than four whole seconds old or one of the six settings it is read from
// changed. A show whose files named something but came out empty (a folder not listed yet) is
// read again on the next ask, so it appears as soon as the folder's listing is there.

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "base/uuid.h"
#include "model/records/values/property_value.h"
#include "model/records/sources/source.h"
#include "render/sources/slideshows/folder_listings.h"
#include "render/sources/slideshows/slideshow.h"

namespace tandra::render {

class SlideshowShows {
  public:
    using Clock = std::chrono::steady_clock;

    // None for another kind of source and for a slideshow without pictures.
    std::shared_ptr<const SlideshowPlan> show(const Source& source, FolderListings& folders,
                                              Clock::time_point now = Clock::now());

  private:
    struct Entry {
        Clock::time_point made;
        std::vector<std::optional<Value>> settings;  // as read, in `show_settings` order
        std::shared_ptr<const SlideshowPlan> plan;
    };

    std::mutex mutex_;  // "shows": held only while an entry is looked up or stored
    std::map<Uuid, Entry> entries_;
};

// The process's shows, over the pictures' folder listings.
SlideshowShows& slideshow_shows();

}  // namespace tandra::render
