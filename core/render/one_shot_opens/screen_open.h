#pragma once
// A window, game or display capture started off the frame, on the thread "tandra-screen-open",
// from the capture settings read for its source. Attaching to a window can take long; the frame
// polls its channel for the started capture or the reason it didn't start.

#include <expected>
#include <functional>
#include <string>
#include <utility>
#include <variant>

#include "render/capture_specs/capture_specs.h"
#include "render/one_shot_opens/one_shot_open.h"

namespace tandra::render {

inline constexpr const char* screen_open_thread = "tandra-screen-open";

template <typename Capture>
using ScreenOpenReply = std::variant<Capture, std::string>;  // the capture, or why not

template <typename Capture>
using ScreenCaptureOpener = std::function<std::expected<Capture, std::string>(const CaptureSpec&)>;

template <typename Capture>
bool start_screen_open(CaptureSpec spec, ScreenCaptureOpener<Capture> open,
                       Sender<ScreenOpenReply<Capture>> reply) {
    return start_one_shot_open(
        screen_open_thread, std::move(reply),
        [spec = std::move(spec), open = std::move(open)]() mutable {
            std::expected<Capture, std::string> started = open(spec);
            if (started) {
                return ScreenOpenReply<Capture>(std::in_place_index<0>, std::move(*started));
            }
            return ScreenOpenReply<Capture>(std::in_place_index<1>, std::move(started.error()));
        });
}

}  // namespace tandra::render
