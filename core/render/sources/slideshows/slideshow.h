#pragma once
// A slideshow shows its pictures one after another, each for a fixed time, with an optional
// cross-fade into the next, in order or shuffled so that no picture shows twice in a row across
// a cycle. The plan comes from the source's properties; folders in its file list are replaced by
// the pictures they hold, from the last listing a worker made (see folder_listings.h).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/records/sources/source.h"
#include "render/sources/slideshows/folder_listings.h"

namespace tandra::render {

inline constexpr std::string_view slideshow_type = "tandra.slideshow";
inline const std::vector<std::string> slideshow_extensions = {"png",  "jpg", "jpeg", "gif", "bmp",
                                                              "webp", "tga", "tif",  "tiff"};

struct SlideshowPlan {
    std::vector<std::string> files;  // never empty
    uint64_t interval_ms = 5000;     // at least 100
    uint64_t transition_ms = 700;    // 0 to interval_ms / 2
    bool shuffle = false;
    bool fill = false;
    friend bool operator==(const SlideshowPlan&, const SlideshowPlan&) = default;
};

struct SlideshowFrame {
    std::string current;
    std::string next;
    float blend = 0;  // the weight of `next`
    friend bool operator==(const SlideshowFrame&, const SlideshowFrame&) = default;
};

// The paths of the "files" array: non-empty strings, and the non-empty "value" of objects not
// marked "hidden".
std::vector<std::string> slideshow_file_entries(const PropertyBag& props);

// Nothing for another kind of source or when no picture is left after expanding folders.
std::optional<std::shared_ptr<const SlideshowPlan>> slideshow_plan(const Source& source,
                                                                   FolderListings& folders);

// The plan's timing without the files: "interval_ms", "transition", "transition_ms", "shuffle"
// and "fit" read as the plan reads them.
SlideshowPlan slideshow_timing(const PropertyBag& props);

SlideshowFrame slideshow_frame(const SlideshowPlan& plan, int64_t time_ms);

// A permutation of 0 .. n-1 from the seed (xorshift over the golden-ratio mixed seed).
std::vector<uint64_t> shuffle_order(uint64_t n, uint64_t seed);

// The index shown at cycle counter `counter`.
uint64_t slideshow_pick(uint64_t n, bool shuffle, int64_t counter);

}  // namespace tandra::render
