#pragma once
// The feeds of the renderer's own live sources: a media source's file decoded with FFmpeg, and a
// camera's Video4Linux device opened through the capture subsystem. Each opens on a joined
// thread of its own, so neither a slow file nor a slow device holds up the frames.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ffi/clock/gpu/live_feeds.h"
#include "media/capture/capture_open.h"

namespace tandra::clock {

// A media source's playlist as its feed plays it.
struct MediaList {
    std::vector<std::string> files;
    bool loop = false;     // after the last item, the first again (a one-item list always loops)
    bool shuffle = false;  // each round in another order (only with more than two items)
    uint64_t seed = 0;     // of the shuffled orders
    friend bool operator==(const MediaList&, const MediaList&) = default;
};

// The list's items played one after another, each as below: the next when one ends.
std::unique_ptr<LiveFeed> open_media_feed(MediaList list, std::optional<Uuid> sound_of);

// The file's first video stream and its sound played from the first frame that asks for a
// picture: each picture shows once its time has come, the sound due by then goes out as
// `sound_of`'s sound (through the source sound board; none: not heard), at the feed's speed, and
// after the end the file plays again from its start. A file of sound alone plays its sound.
std::unique_ptr<LiveFeed> open_media_feed(const std::string& path,
                                          std::optional<Uuid> sound_of = std::nullopt);

// Opens a capture device, called off by the flag.
using CaptureOpener = std::function<CaptureOutcome(const std::string& device, const StopFlag&)>;

// The device opened with `open` on a thread of the feed's own, which shows nothing until it
// has opened. A failed open says why and is tried again after the wait its kind of failure
// gives (a device in use by another program sooner than other failures); a capture that closes
// by itself is opened again after a wait that grows while it keeps closing soon after opening.
std::unique_ptr<LiveFeed> open_camera_feed(const std::string& device, CaptureOpener open);
// The Video4Linux device opened as it is.
std::unique_ptr<LiveFeed> open_camera_feed(const std::string& device);

inline constexpr std::string_view no_media_file = "No file chosen";

// A feed that shows nothing and says why.
std::unique_ptr<LiveFeed> status_feed(std::string text);

// The files a media source plays: its "files" list (folders expanded on a listing worker), else
// its "file"; with "loop" and "shuffle" (seed 0: the opener draws one). None without any file.
std::optional<MediaList> media_list_of(const Source& source);

// The file a media source plays ("file") and the device a camera shows ("device_path", else
// "device").
std::optional<std::string> media_file_of(const Source& source);
std::optional<std::string> camera_device_of(const Source& source);

// Media sources from their file, cameras from their device, screen captures from the desktop of
// this process's session; a media source without a file says so; other kinds have no feed here.
std::unique_ptr<LiveFeed> open_live_feed(const Source& source);

}  // namespace tandra::clock
