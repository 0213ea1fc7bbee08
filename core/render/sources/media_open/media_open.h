#pragma once
// Opening a media source's next file off the frame. A job walks the playlist from a running
// counter, at most once round: a file that isn't there, or that is a pipe or a device (which
// would block its opener for ever), is skipped, as is one that fails to open; the first reason is
// kept and told only when no file opens. The job runs on a detached thread and answers once; the
// frame polls its handle without waiting, and a handle dropped early just loses the answer.

#include <condition_variable>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "base/listed_threads.h"

namespace tandra::render {

// The last part of a path, "/" and "\" both separating; the whole path when it has none.
std::string media_file_name(std::string_view path);

// Nothing for a regular file; else the text to tell: "\"name\" isn't on this computer" for a
// path that cannot be looked up, "\"name\" isn't a file (a pipe or a device)" for anything else.
std::optional<std::string> media_file_refusal(const std::string& path);

// What a walk that opened nothing answers when it had nothing to say against any file: the list
// ran out, or it is empty.
inline constexpr std::string_view playlist_finished_text = "The playlist has finished";

template <typename Media>
struct MediaPlaying {
    Media media;
    uint64_t position = 0;  // the running counter it opened at
};

template <typename Media>
using MediaOpenReply = std::variant<MediaPlaying<Media>, std::string>;  // or the failure text

template <typename Media>
struct MediaOpenCalls {
    // The file index for running counter k of n files; nothing once a non-looping list ran out.
    std::function<std::optional<uint64_t>(uint64_t n, uint64_t k, bool loop)> index_of;
    // Opens a file; `loop_file` asks the opener to loop it itself.
    std::function<std::expected<Media, std::string>(const std::string& path, bool loop_file)> open;
    // Checks a path before it is opened (media_file_refusal unless a test says otherwise).
    std::function<std::optional<std::string>(const std::string& path)> refusal = media_file_refusal;
};

template <typename Media>
MediaOpenReply<Media> open_first_playable(const std::vector<std::string>& files, uint64_t start,
                                          bool looping, const MediaOpenCalls<Media>& calls) {
    const uint64_t n = files.size();
    std::optional<std::string> first_reason;
    for (uint64_t c = start; c - start < n; ++c) {
        const std::optional<uint64_t> index = calls.index_of(n, c, looping || n == 1);
        if (!index) {
            break;
        }
        const std::string& path = files[*index];
        if (std::optional<std::string> refused = calls.refusal(path)) {
            if (!first_reason) {
                first_reason = std::move(refused);
            }
            continue;
        }
        std::expected<Media, std::string> opened = calls.open(path, n == 1 && looping);
        if (opened) {
            return MediaPlaying<Media>{std::move(*opened), c};
        }
        if (!first_reason) {
            first_reason = std::move(opened.error());
        }
    }
    return first_reason.value_or(std::string(playlist_finished_text));
}

// The text a job answers with when no thread could be started for it.
inline constexpr std::string_view media_open_unstarted =
    "no thread could be started to open the file";

// The frame's side of one job.
template <typename Media>
class MediaOpenJob {
  public:
    // The answer once it has come; nothing before.
    std::optional<MediaOpenReply<Media>> poll() {
        std::lock_guard lock(slot_->lock);
        return std::exchange(slot_->reply, std::nullopt);
    }

    // Waits for the answer; nothing when `stop` is asked first (the job then finishes on its own
    // and its answer, an opened file too, is dropped with the slot).
    std::optional<MediaOpenReply<Media>> wait(std::stop_token stop) {
        std::unique_lock lock(slot_->lock);
        slot_->answered.wait(lock, stop, [&] { return slot_->reply.has_value(); });
        return std::exchange(slot_->reply, std::nullopt);
    }

    struct Slot {
        std::mutex lock;
        std::condition_variable_any answered;
        std::optional<MediaOpenReply<Media>> reply;
    };
    explicit MediaOpenJob(std::shared_ptr<Slot> slot) : slot_(std::move(slot)) {}

  private:
    std::shared_ptr<Slot> slot_;
};

// Starts the job on the thread "tandra-media-open" and returns at once. When no thread can be
// started, the job answers with `media_open_unstarted` rather than leaving its waiter waiting.
template <typename Media>
MediaOpenJob<Media> start_media_open(std::vector<std::string> files, uint64_t start, bool looping,
                                     MediaOpenCalls<Media> calls) {
    auto slot = std::make_shared<typename MediaOpenJob<Media>::Slot>();
    // It ends once the file is open or given up; the core's close waits for it.
    auto started = start_listed_thread(
        "tandra-media-op", [slot, files = std::move(files), start, looping,
                            calls = std::move(calls)] {
            MediaOpenReply<Media> reply = open_first_playable(files, start, looping, calls);
            std::lock_guard lock(slot->lock);
            slot->reply = std::move(reply);
            slot->answered.notify_all();
        });
    if (!started) {
        std::lock_guard lock(slot->lock);
        slot->reply = MediaOpenReply<Media>(std::string(media_open_unstarted));
    }
    return MediaOpenJob<Media>(slot);
}

}  // namespace tandra::render
