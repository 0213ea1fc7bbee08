#pragma once
// The frame's still pictures kept in step with what the frame wants: what no source can need
// goes, files changed on disk are read again, the readers' answers reach the card a bounded
// amount a frame, pictures go under the picture budget, and the readers are asked for what is
// missing. A picture the frame shows now and that was never evicted is read on the frame itself;
// nothing here waits for the readers.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "render/images/file_watch/file_watch.h"
#include "render/images/picture_reads/read_picture.h"
#include "render/images/picture_store/picture_stores.h"
#include "render/images/picture_store/picture_uploads.h"

namespace tandra::render {

// The sets a frame's picture wants are made of.
struct FramePictureSets {
    const PicturePaths& all_wanted;
    const PicturePaths& on_air_now;
    const PicturePaths& prefetch;  // read in the background within the budget
    const PicturePaths& slideshow_upcoming;
    const PicturePaths& kept_only;  // kept when loaded, never read ahead
};

struct FrameMoment {
    int64_t frame_time_ms = 0;  // Unix ms
    StillClock::time_point now{};
    bool screenshot = false;
    std::vector<std::string> live_files;  // the file each live source plays now
};

// What the loading reaches outside the renderer: the readers, the file watch, the files.
struct PictureLoadPorts {
    std::function<void(const std::string&, bool later)> request;
    std::function<void(const std::string&)> promote;
    std::function<void(const std::function<bool(const std::string&)>&)> keep_only;
    std::function<std::vector<PictureRead>()> take_results;
    FileWatch* watch = nullptr;
    // A file's last write; none when its metadata can't be read.
    std::function<std::optional<uint64_t>(const std::string&)> file_time;
    PictureFileReader read_on_frame;
    SayLine say;         // lines for standard error
    bool trace = false;  // picture trace lines
};

// The file's last-write time as the file system keeps it; none when it can't be read.
std::optional<uint64_t> file_write_time(const std::string& path);

// Whether picture trace lines are written: the environment variable TANDRA_TRACE_IMAGES set to
// anything, read once per process.
bool trace_images();

class PictureReaders;

// The ports of a renderer: its readers, its file watch (none: files are not watched), the files'
// metadata, reads on the frame through the same decoder, lines on standard error.
PictureLoadPorts picture_load_ports(PictureReaders& readers, FileWatch* watch);

void load_frame_pictures(PictureCard& card, PictureStores& stores, PictureLoading& loading,
                         const FramePictureSets& sets, const FrameMoment& moment,
                         const PictureLoadPorts& ports);

}  // namespace tandra::render
