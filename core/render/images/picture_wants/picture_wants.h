#pragma once
// The picture files the collection may need and which of them a frame needs now. Files read
// ahead (the next few of a random pick, mask and wipe pictures) count against the picture
// budget like the rest; a random pick's other files are kept when they are loaded but never
// read ahead.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "model/records/sources/source.h"
#include "model/state/model_state.h"
#include "render/images/picture_wants/follow_lists.h"

namespace tandra::render {

using PathSet = std::set<std::string, std::less<>>;

struct PictureWants {
    PathSet all_wanted;
    PathSet on_air_now;
    PathSet read_ahead;  // read in the background within the budget
    PathSet slideshow_upcoming;
    PathSet image_files;
    PathSet image_files_on_air;
    // A random pick's files neither picked nor read ahead: kept when loaded, never read for it.
    PathSet kept_only;
    // The slideshow pictures this frame touched (first files, last shown, current ones in view),
    // whose card memory is counted as the slideshows'.
    PathSet slideshow_files_seen;
};

// Where a slideshow is at a time.
struct SlideshowAt {
    std::string first;
    std::string current;
    std::string next;
    bool has_size = false;  // else it takes its size from the first file
};

// What the wants read of the rest of the system.
struct PictureSources {
    std::function<bool(const Uuid&)> in_view;
    std::function<std::optional<std::string>(const Source&)> pick_image_file;
    std::function<std::vector<std::string>(const Source&)> image_files_of;
    std::function<std::optional<SlideshowAt>(const Source&)> slideshow;
    std::function<bool(const std::string&)> in_store;  // the still-pictures store holds it
    SceneSourcesNow scene_sources_now;                  // expands scenes in follow lists
    std::vector<std::string> wipe_pictures;             // of the collection's transitions
    std::vector<std::string> running_transition_pictures;
    bool screenshot = false;
};

// `last_shown` (slideshow source id -> its last picture that was ready) moves forward here.
PictureWants picture_wants(const ModelState& snapshot, const PictureSources& sources,
                           std::map<Uuid, std::string>& last_shown);

// Stills that may go to fit the budget: every one that no frame shows now or soon.
bool evictable(const PictureWants& wants, const std::string& path);

}  // namespace tandra::render
