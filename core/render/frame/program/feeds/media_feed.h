#pragma once
// The feeds of the renderer's own live sources: a media source's file decoded with FFmpeg, and a
// camera's Video4Linux device opened through the capture subsystem. Each opens off the frame's
// thread (a player's next item on the playlist's open job, a camera on its opener thread), so
// neither a slow file nor a slow device holds up the frames. A camera opens at the mode its
// settings ask for on the canvas it is drawn on.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "clock/audio_sink.h"
#include "media/camera/open_camera.h"
#include "media/capture/capture_open.h"
#include "media/devices/capture_devices.h"
#include "media/modes/mode_choice.h"
#include "model/devices/device_identity.h"
#include "render/frame/program/feeds/live_feeds.h"

namespace tandra::clock {

// A media source's playlist as its feed plays it.
struct MediaList {
    std::vector<std::string> files;
    bool loop = false;     // after the last item, the first again (a one-item list always loops)
    bool shuffle = false;  // each round in another order (only with more than two items)
    uint64_t seed = 0;     // of the shuffled orders
    friend bool operator==(const MediaList&, const MediaList&) = default;
};

// The list's items played one after another, each as below: the next when one ends. An item that
// is missing or cannot be opened is passed over without a word; when nothing opens, the feed's
// problem is the first item's reason, and a list that does not loop ends with "The playlist has
// finished".
// Where a media feed's sound goes as a source's sound: the source sound board by default, as it
// comes due. A push given here takes it up to `file_sound_lead_ms` ahead of its time, with its
// lead (a file decodes faster than it plays, so a late frame leaves the mixer something to
// play): a pause, the end of the list and a wait for the next file rest, and a seek, a restart
// or a change of speed cuts off what waited ahead.
using MediaSoundPush =
    std::function<void(const Uuid& source, std::span<const float> block, const SoundLead& lead)>;
std::unique_ptr<LiveFeed> open_media_feed(MediaList list, std::optional<Uuid> sound_of,
                                          MediaSoundPush push_sound = {});

// The file's first video stream and its sound played from the first frame that asks for a
// picture: each picture shows once its time has come, the sound due by then goes out as
// `sound_of`'s sound (through the source sound board; none: not heard), at the feed's speed, and
// after the end the file plays again from its start. A file of sound alone plays its sound.
std::unique_ptr<LiveFeed> open_media_feed(const std::string& path,
                                          std::optional<Uuid> sound_of = std::nullopt);

// What a camera is opened with: its device, the mode its settings ask for, and the canvas it is
// drawn on, whose rate and size pick the device's mode where the settings leave it to the device.
struct CameraOpen {
    Uuid source;        // whose device session settles what the stored identity finds
    std::string label;  // the source's name, in the log lines (not part of the open)
    // The "device" text; a camera recorded by its path alone: "device_path".
    std::string device;
    std::string device_path;  // "device_path": opened when no stored identity finds the device
    // The stored "device_identity": none, the identity, or why it no longer reads.
    Result<std::optional<DeviceIdentity>> identity = std::optional<DeviceIdentity>{};
    std::string resolution = "auto";  // "capture_resolution" as written
    std::string fps = "auto";         // "capture_fps" as written
    WantedMode mode;                  // the size and rate read from the two
    CameraCanvas canvas;
    bool own_sound = false;  // the camera's own sound is heard as the source's
};

// The canvas cameras are drawn on: the main canvas's rate (a denominator of 0 read as 1) and
// size; 60 frames a second and 0 x 0 (no canvas rules) without a main canvas.
CameraCanvas camera_canvas_of(const ModelState& snapshot);

// The open `source`'s settings ask for on `canvas`.
CameraOpen camera_open_of(const Source& source, const CameraCanvas& canvas);

// Equal keys are the same open: the device (its path beside it when that differs), both
// settings as written, the canvas's rate and size,
// the mode read from the settings and the sound flag, joined by the byte 0x01. With "auto" a
// canvas of another rate or size is another open.
std::string camera_open_key(const CameraOpen& open);

// Opens a capture device, called off by the flag.
using CameraOpener = std::function<CaptureOutcome(const CameraOpen& open, const CancelFlag&)>;
using CaptureOpener = std::function<CaptureOutcome(const std::string& device, const CancelFlag&)>;

// The device a camera opens among the devices `present` now: the one its stored identity finds
// through the device session (so a camera whose device was renumbered, or moved to another
// port, opens that same camera), else the one "device" and "device_path" name; `listed` none:
// no listed device fits, and `path` is opened as it is ("device_path", else "device"). An
// identity that finds nothing, or no longer reads, gives the text the source shows, as does a
// device that another source holds (`claimed`: the ids of the devices others hold open).
struct CameraTarget {
    std::string path;
    std::optional<CaptureDevice> listed;
};
Result<CameraTarget> camera_target(const CameraOpen& open,
                                   const std::vector<CaptureDevice>& present,
                                   std::span<const std::string> claimed = {});

// The capture devices cameras open: those present now, and the open of the one a camera's target
// names, at the camera's mode.
struct CameraDevices {
    std::function<std::vector<CaptureDevice>()> list;
    std::function<CaptureOutcome(const CameraOpen& open, const CameraTarget& target,
                                 const CancelFlag&)>
        open;
};

// The camera opened with `open` on a joined thread of the feed's own, which shows nothing until
// it has opened. Each open is one open attempt: the devices listed, the device the camera means
// found, a polite refusal when another camera of the studio holds that device open ("Shares ..."
// or "Waiting for ...", told as the source's status), then the open. Each frame's settings and
// canvas give the open key: another key closes what is open (or calls off what is opening) and
// opens again. A failed open says why and is tried again after the wait its kind of failure
// gives (a device in use by another program sooner than other failures); an open still in its
// driver after 45 s is called off and tried again later; a capture that closes by itself is
// opened again after a wait that grows while it keeps closing soon after opening. Nothing is
// opened while the studio may not use cameras.
std::unique_ptr<LiveFeed> open_camera_feed(CameraOpen first, CameraDevices devices);
// As above with no device listed: every camera's named path is handed to `open`.
std::unique_ptr<LiveFeed> open_camera_feed(CameraOpen first, CameraOpener open);
// The device opened whatever the mode.
std::unique_ptr<LiveFeed> open_camera_feed(const std::string& device, CaptureOpener open);

// A Video4Linux camera at the mode of `open` on the device `target` names: through the device's
// gate (its modes tried in the order the settings and canvas ask for) when it is listed, else by
// its path at the size and rate the settings name. With `own_sound`, the device's own sound card
// is read beside it as the source's sound.
CaptureOutcome open_camera_target(const CameraOpen& open, const CameraTarget& target,
                                  const CancelFlag& stop);

// The log line of a camera whose capture brings sound that nothing takes: the source hears
// another input, or none.
std::string camera_unheard_sound_line(std::string_view name);

inline constexpr std::string_view no_media_file = "No file chosen";

// The files a media source plays: its "files" list (folders expanded on a listing worker), else
// its "file"; with "loop" and "shuffle" (seed 0: the opener draws one). None without any file.
std::optional<MediaList> media_list_of(const Source& source);

// The file a media source plays ("file"); a camera's device is its `camera_device_key`.
std::optional<std::string> media_file_of(const Source& source);

// Media sources from their file, cameras from their device, screen captures from the desktop of
// this process's session; a media source without a file says so; other kinds have no feed here.
// A media source's sound goes to `push_sound` (none: the source sound board).
std::unique_ptr<LiveFeed> open_live_feed(const Source& source, MediaSoundPush push_sound = {});

}  // namespace tandra::clock
