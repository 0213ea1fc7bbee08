#pragma once
// What the renderer's picture stores say about its live sources after a frame, in the clock's
// terms: the size of each one's picture, the text a source shows in place of a picture, and the
// picture itself where it is in memory.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "capture/targets/window_spec.h"
#include "clock/program_source.h"
#include "clock/sources/source_frame.h"
#include "clock/sources/source_info_tables.h"
#include "render/images/picture_store/picture_stores.h"

namespace tandra {
struct ModelState;
}

namespace tandra::clock {

// Every live source with a picture (or a size its kind reports), in id order.
std::vector<CapturePicture> live_pictures_of(const render::PictureStores& stores);

// Replaces the tables' picture sizes, placeholder texts and followed windows (the game a
// following game capture is on now) by the current ones, so a source that stopped being live
// no longer answers.
void record_live_facts(const render::PictureStores& stores, SourceInfoTables& tables);

// How the preview names a followed window: its title, else its executable, else its class.
std::string followed_window_name(const capture::WindowSpec& window);

// A live source's current picture with its picture count as the sequence number: a block of
// pixels in memory (BGRA, or RGBA marked red first), or a decoded picture with its first plane and
// an RGBA copy made on request; none without a picture.
std::optional<SourceFrame> live_source_frame(const render::PictureStores& stores,
                                             const Uuid& source);
// Changes with every new picture of the source; 0 while it has none.
uint64_t live_picture_marker(const render::PictureStores& stores, const Uuid& source);

// Every screen capture of `snapshot` with a live record, in id order: its name, its kind
// ("display", "window" or "game"), the record's running count of new pictures, and whether it is
// among the sources `on_program` gives (asked once, and only when there is a capture).
std::vector<CaptureSample> screen_capture_samples(
    const render::PictureStores& stores, const ModelState& snapshot,
    const std::function<std::set<Uuid>()>& on_program);

}  // namespace tandra::clock
