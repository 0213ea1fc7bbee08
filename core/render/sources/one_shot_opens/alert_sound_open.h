#pragma once
// An alert's sound opened for playback off the frame, on the thread "tandra-alert-sound-open" of a
// worker the requester owns (one a file, since one overlay may be opening several sounds at a
// time), joined when the requester goes: played once, not looping, with the opener's option off.
// The reply names the file it is for. A path that names a pipe or a device is refused before the
// opener sees it, which would wait on it for ever.

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "base/channel.h"
#include "base/latest_job_worker.h"
#include "render/sources/media_open/media_open.h"

namespace tandra::render {

inline constexpr const char* alert_sound_open_thread = "tandra-alert-sound-open";

template <typename Media>
struct AlertSoundReply {
    std::string path;
    std::variant<Media, std::string> opened;  // the media, or why it didn't open
};

// Opens a file for playback: the path, whether the opener loops it itself, and the option flag.
template <typename Media>
using MediaFileOpener = std::function<std::expected<Media, std::string>(const std::string& path,
                                                                        bool loop, bool option)>;

// A worker named for the alert sound opens.
template <typename Media>
LatestJobWorker<AlertSoundReply<Media>> alert_sound_open_worker() {
    return LatestJobWorker<AlertSoundReply<Media>>(alert_sound_open_thread);
}

// False when no thread could be started: the reply channel then closes unsent.
template <typename Media>
bool start_alert_sound_open(LatestJobWorker<AlertSoundReply<Media>>& worker, std::string path,
                            MediaFileOpener<Media> open, Sender<AlertSoundReply<Media>> reply) {
    return worker.submit(
        [path = std::move(path), open = std::move(open)] {
            using Opened = std::variant<Media, std::string>;
            if (std::optional<std::string> refused = media_file_refusal(path)) {
                return AlertSoundReply<Media>{path, Opened(std::in_place_index<1>, *refused)};
            }
            std::expected<Media, std::string> opened = open(path, false, false);
            if (!opened) {
                return AlertSoundReply<Media>{path, Opened(std::in_place_index<1>, opened.error())};
            }
            return AlertSoundReply<Media>{path, Opened(std::in_place_index<0>, std::move(*opened))};
        },
        std::move(reply));
}

}  // namespace tandra::render
