#include "render/frame/program/feeds/screen_feed.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <variant>

#include "base/channel.h"
#include "base/latest_job_worker.h"
#include "capture/targets/window_spec.h"
#include "capture/targets/x11_targets.h"
#include "render/frame/program/feeds/status_feed.h"
#include "model/records/values/property_bag.h"
#include "model/state/model_queries.h"
#include "render/sources/capture_specs/capture_specs.h"
#include "render/sources/one_shot_opens/screen_open.h"
#include "render/sources/screen_capture/screen_capture.h"
#include "render/sources/screen_capture/game_follow.h"
#include "render/sources/screen_capture/screen_demand.h"
#include "render/sources/screen_capture/x11_screen_grabber.h"

namespace tandra::clock {
namespace {

// The rate a capture aims at before its first frame says the canvas's.
constexpr uint32_t first_fps = 60;
constexpr int64_t reopen_wait_ms = 2000;

using Opened = std::unique_ptr<render::ScreenCapture>;
using OpenReply = render::ScreenOpenReply<Opened>;

std::expected<render::CaptureSpec, std::string> spec_without_displays(const Source& source) {
    return render::read_capture_spec(source, first_fps, render::followed_or_front_game(source), {});
}

// The canvas rate rounded to a whole number of pictures a second.
uint32_t whole_fps(double fps) {
    if (!(fps > 0)) {
        return 0;
    }
    return fps >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(std::lround(fps));
}

// What the capture's thread tells as it publishes a picture: its arrival, stamped then.
render::ScreenFrameNotify arrival_notify(const PictureArrivals& arrivals) {
    if (!arrivals) {
        return {};
    }
    return [arrivals] { arrivals(std::chrono::steady_clock::now()); };
}

// The capture of the source's target, its displays listed from the server first; it tells
// `arrivals` of each picture from its first on.
OpenReply open_capture_of(const Source& source, const std::string& display_name, uint32_t fps,
                          const PictureArrivals& arrivals) {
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
    std::expected<render::CaptureSpec, std::string> spec =
        render::read_capture_spec(source, fps, render::followed_or_front_game(source), displays);
    if (!spec) {
        return OpenReply(std::in_place_index<1>, std::move(spec.error()));
    }
    // Told from the first picture on: one the thread publishes while this call returns is stamped
    // too.
    auto capture = render::ScreenCapture::open(
        std::move(*spec),
        [display_name](const render::CaptureSpec& target) {
            return render::open_x11_grabber(target, display_name);
        },
        arrival_notify(arrivals));
    if (!capture) {
        return OpenReply(std::in_place_index<1>, std::move(capture.error().text));
    }
    return OpenReply(std::in_place_index<0>, std::move(*capture));
}

class ScreenFeed final : public LiveFeed {
  public:
    ScreenFeed(const Source& source, std::string display_name)
        : source_(source), display_name_(std::move(display_name)) {}

    void want(render::ScreenDemand demand, double canvas_fps) override {
        demand_ = demand;
        fps_ = canvas_fps;
    }

    std::shared_ptr<const LatestPicture> picture(int64_t now_ms) override {
        take_reply(now_ms);
        if (capture_) {
            capture_->set_demand(demand_);
            capture_->set_frame_rate(fps_);
        }
        if (!capture_) {
            if (!opening_ && now_ms >= reopen_at_ms_) {
                start_open();
            }
            return shown_;
        }
        std::optional<render::ScreenPicture> latest = capture_->latest();
        if (latest) {
            count_taken(latest->sequence);
        }
        return show(latest);
    }

    // The capture's newest picture as the frame would take it, between frames: no open is
    // started or taken up and nothing is counted for the statistics.
    std::shared_ptr<const LatestPicture> handed_over() override {
        return capture_ ? show(capture_->latest()) : shown_;
    }

    void tell_arrivals(PictureArrivals arrivals) override {
        arrivals_ = std::move(arrivals);
        if (capture_) {
            capture_->set_frame_notify(arrival_notify(arrivals_));
        }
    }

    std::optional<std::string> problem() override {
        return capture_ ? capture_->error() : failure_;
    }

    std::optional<FeedFigures> take_figures(int64_t) override {
        FeedFigures figures;
        figures.made = std::exchange(taken_, 0);
        figures.demand = demand_ == render::ScreenDemand::full      ? "full"
                         : demand_ == render::ScreenDemand::trickle ? "trickle"
                                                                    : "resting";
        return figures;
    }

  private:
    // The picture shown: `latest` once it is new, else the one shown before (the same record, so
    // the frame and the pump take each picture once).
    std::shared_ptr<const LatestPicture> show(const std::optional<render::ScreenPicture>& latest) {
        if (latest && latest->sequence != shown_sequence_ && latest->rgba) {
            auto picture = std::make_shared<LatestPicture>();
            picture->picture = source_pictures::Rgba{latest->rgba, latest->bgra};
            picture->width = latest->width;
            picture->height = latest->height;
            shown_ = std::move(picture);
            shown_sequence_ = latest->sequence;
        }
        return shown_;
    }

    // The pictures the capture took since the sequence last seen; a capture opened again counts
    // from its first.
    void count_taken(uint64_t sequence) {
        taken_ += sequence >= counted_sequence_ ? sequence - counted_sequence_ : sequence;
        counted_sequence_ = sequence;
    }

    void start_open() {
        auto [sender, receiver] = make_channel<OpenReply>(1);
        replies_ = std::move(receiver);
        opening_ = opener_.submit(
            [source = source_, display_name = display_name_, fps = whole_fps(fps_),
             arrivals = arrivals_] { return open_capture_of(source, display_name, fps, arrivals); },
            std::move(sender));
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
            capture_->set_frame_notify(arrival_notify(arrivals_));  // told anew while it opened
            counted_sequence_ = 0;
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
    PictureArrivals arrivals_;  // told of each picture by the capture's thread
    Opened capture_;
    std::shared_ptr<const LatestPicture> shown_;
    uint64_t shown_sequence_ = 0;
    render::ScreenDemand demand_ = render::ScreenDemand::full;
    double fps_ = first_fps;
    // For the statistics report: pictures taken since the last report, and the sequence counted.
    uint64_t taken_ = 0;
    uint64_t counted_sequence_ = 0;
    // Joined when the feed goes: an open still attaching is waited for, its capture dropped.
    LatestJobWorker<OpenReply> opener_ = render::screen_open_worker<Opened>();
};

}  // namespace

ScreenDesktop screen_desktop_of_environment() {
    const char* x_display = std::getenv("DISPLAY");
    return {capture::desktop_kind(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"),
                                  x_display),
            x_display ? x_display : ""};
}

double main_canvas_fps(const ModelState& snapshot) {
    const Canvas* canvas = main_canvas(snapshot);
    if (canvas == nullptr) {
        return 60;
    }
    return double(canvas->fps.num) / double(canvas->fps.den == 0 ? 1 : canvas->fps.den);
}

render::ScreenDemand screen_capture_demand(const render::SourceStepCall& call,
                                           const Source& source) {
    const Uuid& id = source.id;
    const render::SourcePassState& state = call.state;
    const auto now = std::chrono::steady_clock::now();
    render::ScreenDemandFacts facts;
    facts.watched = state.watched.contains(id);
    // View times are kept at frame instants: compared with this frame's.
    if (const auto viewed = state.source_view_times.find(id);
        viewed != state.source_view_times.end()) {
        const render::MonotonicInstant frame = render::frame_instant(call.now_ms);
        facts.viewed_alone =
            viewed->second <= frame && frame - viewed->second < std::chrono::seconds(1);
    }
    if (const auto asked = state.capture_requests.find(id); asked != state.capture_requests.end()) {
        facts.requested =
            render::capture_requested(asked->second.requested, asked->second.delivered, now);
    }
    const auto* keep = property_if<ValueKind::bool_>(source.props, "keep_running_hidden");
    facts.keep_running_hidden = keep != nullptr && *keep;
    facts.in_transition = call.sets.transition.contains(id);
    facts.kept_by_renderer = state.externally_shown.contains(id) || state.kept_live.contains(id);
    facts.drawn = call.sets.program.contains(id) || call.sets.other_views.contains(id) ||
                  call.sets.referenced.contains(id);
    facts.run_all = state.run_all;
    facts.kept_live = call.sets.kept_live.contains(id);
    return render::screen_demand(facts);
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
