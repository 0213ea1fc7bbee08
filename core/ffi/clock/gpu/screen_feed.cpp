#include "ffi/clock/gpu/screen_feed.h"

#include <cstdlib>
#include <utility>
#include <variant>

#include "base/channel.h"
#include "ffi/capture_targets/window_spec.h"
#include "ffi/capture_targets/x11_targets.h"
#include "ffi/clock/gpu/media_feed.h"
#include "render/capture_specs/capture_specs.h"
#include "render/one_shot_opens/one_shot_open.h"
#include "render/one_shot_opens/screen_open.h"
#include "render/screen_capture/screen_capture.h"
#include "render/screen_capture/x11_screen_grabber.h"

namespace tandra::clock {
namespace {

// The canvas rate is not known where the feed opens: captures aim at 60 pictures a second.
constexpr uint32_t capture_fps = 60;
constexpr int64_t reopen_wait_ms = 2000;

using Opened = std::unique_ptr<render::ScreenCapture>;
using OpenReply = render::ScreenOpenReply<Opened>;

std::expected<render::CaptureSpec, std::string> spec_without_displays(const Source& source) {
    return render::read_capture_spec(source, capture_fps, render::followed_game_lookup(source.id),
                                     {});
}

// The capture of the source's target, its displays listed from the server first.
OpenReply open_capture_of(const Source& source, const std::string& display_name) {
    std::vector<render::CaptureDisplay> displays;
    if (Result<capture::X11Connection> connection =
            capture::X11Connection::open(display_name.empty() ? nullptr : display_name.c_str())) {
        if (Result<std::vector<capture::DisplayRecord>> listed =
                capture::x11_displays(*connection)) {
            for (const capture::DisplayRecord& d : *listed) {
                displays.push_back({d.id, d.primary});
            }
        }
    }
    std::expected<render::CaptureSpec, std::string> spec = render::read_capture_spec(
        source, capture_fps, render::followed_game_lookup(source.id), displays);
    if (!spec) {
        return OpenReply(std::in_place_index<1>, std::move(spec.error()));
    }
    auto capture = render::ScreenCapture::open(
        std::move(*spec), [display_name](const render::CaptureSpec& target) {
            return render::open_x11_grabber(target, display_name);
        });
    if (!capture) {
        return OpenReply(std::in_place_index<1>, std::move(capture.error().text));
    }
    return OpenReply(std::in_place_index<0>, std::move(*capture));
}

class ScreenFeed final : public LiveFeed {
  public:
    ScreenFeed(const Source& source, std::string display_name)
        : source_(source), display_name_(std::move(display_name)) {}

    std::shared_ptr<const LatestPicture> picture(int64_t now_ms) override {
        take_reply(now_ms);
        if (!capture_) {
            if (!opening_ && now_ms >= reopen_at_ms_) {
                start_open();
            }
            return shown_;
        }
        std::optional<render::ScreenPicture> latest = capture_->latest();
        if (latest && latest->sequence != shown_sequence_ && latest->rgba) {
            auto picture = std::make_shared<LatestPicture>();
            picture->picture = source_pictures::Rgba{latest->rgba};
            picture->width = latest->width;
            picture->height = latest->height;
            shown_ = std::move(picture);
            shown_sequence_ = latest->sequence;
        }
        return shown_;
    }

    std::optional<std::string> problem() override {
        return capture_ ? capture_->error() : failure_;
    }

  private:
    void start_open() {
        auto [sender, receiver] = make_channel<OpenReply>(1);
        replies_ = std::move(receiver);
        opening_ = render::start_one_shot_open(render::screen_open_thread, std::move(sender),
                                               [source = source_, display_name = display_name_] {
                                                   return open_capture_of(source, display_name);
                                               });
        if (!opening_) {
            failure_ = "no thread could be started to open the capture";
        }
    }

    void take_reply(int64_t now_ms) {
        if (!opening_) {
            return;
        }
        auto reply = replies_.try_recv();
        if (!reply) {
            if (reply.error() == RecvError::Disconnected) {
                opening_ = false;  // the opener ended without a word: the next frame tries again
            }
            return;
        }
        opening_ = false;
        if (auto* capture = std::get_if<0>(&*reply)) {
            capture_ = std::move(*capture);
            failure_.reset();
            return;
        }
        failure_ = std::move(std::get<1>(*reply));
        reopen_at_ms_ = now_ms + reopen_wait_ms;
    }

    Source source_;
    std::string display_name_;
    Receiver<OpenReply> replies_;
    bool opening_ = false;
    int64_t reopen_at_ms_ = 0;
    std::optional<std::string> failure_;
    Opened capture_;
    std::shared_ptr<const LatestPicture> shown_;
    uint64_t shown_sequence_ = 0;
};

}  // namespace

ScreenDesktop screen_desktop_of_environment() {
    const char* x_display = std::getenv("DISPLAY");
    return {capture::desktop_kind(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"),
                                  x_display),
            x_display ? x_display : ""};
}

bool is_screen_capture(const Source& source) {
    return source.type_id == "tandra.display_capture" ||
           source.type_id == "tandra.window_capture" || source.type_id == "tandra.game_capture";
}

std::string screen_feed_key(const Source& source) {
    std::expected<render::CaptureSpec, std::string> spec = spec_without_displays(source);
    if (!spec) {
        return spec.error();
    }
    std::string key = spec->capture_key.value_or("") + (spec->cursor ? "|pointer|" : "|");
    if (const auto* window = std::get_if<render::CaptureWindow>(&spec->target)) {
        key += capture::encode_window_spec(window->spec.title, window->spec.class_name,
                                           window->spec.exe) +
               "#" + std::to_string(window->spec.match_mode);
    } else {
        key += "display:" + std::get<std::string>(spec->target);
    }
    return key;
}

std::unique_ptr<LiveFeed> open_screen_feed(const Source& source, const ScreenDesktop& desktop) {
    if (source.type_id != "tandra.display_capture") {
        if (std::expected<render::CaptureSpec, std::string> spec = spec_without_displays(source);
            !spec) {
            return status_feed(std::move(spec.error()));
        }
    }
    switch (desktop.kind) {
        case capture::DesktopKind::wayland:
            return status_feed(std::string(wayland_screen_capture));
        case capture::DesktopKind::none:
            return status_feed(std::string(no_desktop_to_capture));
        case capture::DesktopKind::x11:
            break;
    }
    return std::make_unique<ScreenFeed>(source, desktop.display_name);
}

}  // namespace tandra::clock
