#pragma once
// A window, game or display capture started off the frame, on the thread "tandra-screen-open" of
// the requester's own worker, from the capture settings read for its source. Attaching to a
// window can take long; the frame polls its channel for the started capture or the reason it
// didn't start, and the worker is joined when the requester goes.

#include <expected>
#include <functional>
#include <string>
#include <utility>
#include <variant>

#include "base/channel.h"
#include "base/latest_job_worker.h"
#include "render/sources/capture_specs/capture_specs.h"

namespace tandra::render {

inline constexpr const char* screen_open_thread = "tandra-screen-open";

template <typename Capture>
using ScreenOpenReply = std::variant<Capture, std::string>;  // the capture, or why not

template <typename Capture>
using ScreenCaptureOpener = std::function<std::expected<Capture, std::string>(const CaptureSpec&)>;

// The requester's worker, named for the screen opens.
template <typename Capture>
LatestJobWorker<ScreenOpenReply<Capture>> screen_open_worker() {
    return LatestJobWorker<ScreenOpenReply<Capture>>(screen_open_thread);
}

// False when no thread could be started: the reply channel then closes unsent.
template <typename Capture>
bool start_screen_open(LatestJobWorker<ScreenOpenReply<Capture>>& worker, CaptureSpec spec,
                       ScreenCaptureOpener<Capture> open, Sender<ScreenOpenReply<Capture>> reply) {
    return worker.submit(
        [spec = std::move(spec), open = std::move(open)]() mutable {
            std::expected<Capture, std::string> started = open(spec);
            if (started) {
                return ScreenOpenReply<Capture>(std::in_place_index<0>, std::move(*started));
            }
            return ScreenOpenReply<Capture>(std::in_place_index<1>, std::move(started.error()));
        },
        std::move(reply));
}

}  // namespace tandra::render
