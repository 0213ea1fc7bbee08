// The compatibility port over the studio's own host, a real collection and its renderer, as
// obs-websocket-js reads it: GetStats' frame rate is the rate the program clock runs at, as the
// renderer counts its frames over the same window, and its frame time that of those frames,
// whether the main preview is presented straight into its window (an X11 window of the Xvfb this
// program starts) or its pictures are drawn for the front end to take.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "control/compat/tests/peer_process.h"
#include "control/controller/session/controller.h"
#include "control/host/studio_control_host.h"
#include "control/server/compat_sessions.h"
#include "control/window_requests.h"
#include "ffi/tests/c_interface_support.h"
#include "ffi/tests/three_pictures.h"
#include "json/number_value.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "testing/loopback_peer.h"
#include "testing/poll_until.h"
#include "tests/window/first_frame_limit.h"

#include "testing/x11_display_environment.h"  // last: Xlib's macros

namespace tandra {
namespace {

using namespace std::chrono_literals;
using control::TickClock;
using SteadyTime = std::chrono::steady_clock::time_point;

// The controller's clock, held by the test: its time is the steady clock's as it was at the last
// release, so the controller reads the renderer's counters only when the test lets it.
class ReleasedTickClock final : public TickClock {
  public:
    TimePoint now() override {
        std::lock_guard lock(mutex_);
        return now_;
    }
    // The controller's next tick pass is due a whole period after its last: what is left of the
    // period is waited out first.
    void release() {
        const TimePoint due = now() + control::tick_period;
        std::this_thread::sleep_until(due);
        std::lock_guard lock(mutex_);
        now_ = std::max(std::chrono::steady_clock::now(), due);
    }
    bool wait_for_wake(Receiver<control::Wake>& wake, TimePoint deadline) override {
        for (;;) {
            const auto got = wake.recv_timeout(2ms);
            if (got) {
                return true;
            }
            if (got.error() == RecvError::Disconnected || now() >= deadline) {
                return false;
            }
        }
    }

  private:
    std::mutex mutex_;
    TimePoint now_ = std::chrono::steady_clock::now();
};

struct RendererCount {
    uint64_t frames = 0;  // the clock's ticks
    uint64_t drawn = 0;   // the pictures drawn for the preview
    double worst_ms = 0;  // the longest tick so far
    SteadyTime at;
};

// The renderer's own counters, as its statistics entry answers them.
RendererCount renderer_count(TandraRenderer* renderer) {
    const auto stats = json::parse_json_value(ffi_testing::take(core_renderer_stats(renderer)));
    RendererCount count{.at = std::chrono::steady_clock::now()};
    const auto whole = [&](const char* name) -> uint64_t {
        const json::Value* value = stats ? stats->find(name) : nullptr;
        const uint64_t* n = value != nullptr ? std::get_if<uint64_t>(&value->data) : nullptr;
        return n != nullptr ? *n : 0;
    };
    count.frames = whole("ticks");
    count.drawn = whole("rendered");
    count.worst_ms = json::number_value(stats ? stats->find("step_max_ms") : nullptr).value_or(0);
    return count;
}

constexpr uint32_t preview_width = 64;
constexpr uint32_t preview_height = 36;

// A collection whose main canvas shows one still colour, and the renderer of its preview.
struct StillCanvas {
    ffi_testing::CoreHandle core = ffi_testing::open_in_memory();
    TandraRenderer* renderer = core_renderer_new(nullptr);

    StillCanvas() {
        ffi_testing::commit(core, ffi_testing::filled(ffi_testing::first_id(core, "scenes"),
                                                      ffi_testing::first_id(core, "canvases"),
                                                      "0192f3a0-7a5e-7000-8000-00000000f001",
                                                      "0192f3a0-7a5e-7000-8000-00000000f002",
                                                      "Red fill", R"("r":1,"g":0,"b":0)"));
        EXPECT_EQ(core_renderer_want(renderer, core.get(), 0, preview_width, preview_height), 1);
    }
    ~StillCanvas() {
        attach_remote_core({});
        core_surface_bind(renderer, 0, 0, nullptr, nullptr, 0, 0);
        core_renderer_free(renderer);
    }
};

TEST(CompatFrameRate, ObsWebsocketJsReadsTheRateAndFrameTimeTheCanvasRunsAtWhereverThePreviewIsDrawn) {
    Display* display = testing::X11TestDisplay::display();
    ASSERT_TRUE(display) << testing::X11TestDisplay::missing();
    for (const bool in_window : {true, false}) {
        SCOPED_TRACE(in_window ? "the preview presented in its window"
                               : "the preview's pictures drawn for the front end");
        // Made before the renderer, so that it is unbound before the window goes.
        std::optional<testing::X11TestWindow> window;
        StillCanvas still;
        ASSERT_NE(still.renderer, nullptr);
        if (in_window) {
            window.emplace(display, preview_width, preview_height);
            ASSERT_EQ(core_surface_bind(still.renderer, 0, window->id(), display, nullptr,
                                        preview_width, preview_height),
                      0);
            ASSERT_TRUE(poll_until([&] { return core_surface_state(still.renderer, 0) == 1; },
                                   first_frame_limit))
                << "the window was never presented into";
        } else {
            // The renderer is made on the clock thread once the GPU is ready: its first picture
            // shows it.
            ASSERT_TRUE(poll_until([&] { return renderer_count(still.renderer).drawn > 0; },
                                   first_frame_limit))
                << "the renderer drew nothing";
        }
        ffi_testing::ScratchFolder data;
        auto host = std::make_shared<StudioControlHost>(data.path() / "collections");
        attach_remote_core({still.core.get(), still.renderer});

        ReleasedTickClock clock;
        std::unique_ptr<control::Controller> controller =
            control::start_controller(host, nullptr, clock);
        const control::DrawRateMeter& meter = controller->core().draw_rate;
        control::ObsCompatSettings settings;
        settings.password = "supersecret";
        settings.port = 0;
        auto listener = control::ObsListener::start(
            settings, {},
            control::compat_sessions(host, controller->shared_core(), nullptr, settings,
                                     system_clock()));
        ASSERT_TRUE(listener) << listener.error();

        // One tick pass of the controller; the renderer's count just after it.
        const auto controller_reads = [&] {
            clock.release();
            EXPECT_TRUE(poll_until([&] { return meter.last_reading() == clock.now(); }));
            return renderer_count(still.renderer);
        };
        const RendererCount from = controller_reads();
        // Two seconds of a 60 frames a second canvas, however long the machine takes for them.
        ASSERT_TRUE(
            poll_until([&] { return renderer_count(still.renderer).frames >= from.frames + 120; }));
        const RendererCount to = controller_reads();
        const std::chrono::duration<double> span = to.at - from.at;
        const double counted = static_cast<double>(to.frames - from.frames) / span.count();

        const std::vector<json::Value> lines = control::compat::run_obs_js((*listener)->port(), "json");
        ASSERT_GE(lines.size(), 2u) << ::testing::PrintToString(lines);
        const json::Value* stats = lines[1].find("stats");
        ASSERT_NE(stats, nullptr) << json::to_compact_text(lines[1]);
        const std::optional<double> active = json::number_value(stats->find("activeFps"));
        ASSERT_TRUE(active) << json::to_compact_text(*stats);
        EXPECT_NEAR(*active, counted, counted / 10)
            << "the renderer counted " << to.frames - from.frames << " frames in " << span.count()
            << " s and drew " << to.drawn - from.drawn << " pictures";
        // The time of the frames the clock made over that window, on either road: none of them
        // took longer than the longest tick the renderer counted.
        const std::optional<double> frame_ms =
            json::number_value(stats->find("averageFrameRenderTime"));
        ASSERT_TRUE(frame_ms) << json::to_compact_text(*stats);
        EXPECT_GT(*frame_ms, 0.0) << json::to_compact_text(*stats);
        EXPECT_LE(*frame_ms, to.worst_ms) << json::to_compact_text(*stats);
    }
}

}  // namespace
}  // namespace tandra
