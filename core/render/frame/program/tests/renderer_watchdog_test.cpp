// The renderer handle's watchdog looks at its own clock: a clock stuck in a draw while outputs
// are on air is reported as a hung device, through the clock's log, and once the draw returns
// the clock says so and makes its renderer again.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "render/frame/program/model_feed.h"
#include "clock/renderer/renderer_handle.h"
#include "model/state/model_state.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

// Hangs in its first draw until released, as a hung device does.
class HangingRenderer final : public clock::ProgramRenderer {
  public:
    HangingRenderer(std::shared_future<void> release, std::promise<void>& hung)
        : release_(std::move(release)), hung_(hung) {}
    Result<clock::DrawnFrame> draw_program(const clock::TickSnapshot&, int64_t, uint32_t width,
                                           uint32_t height) override {
        if (draws_++ == 0) {
            hung_.set_value();
            release_.wait();
        }
        clock::DrawnFrame frame;
        frame.width = width;
        frame.height = height;
        frame.stride = uint64_t{width} * 4;
        frame.pixels.assign(frame.stride * height, 0);
        return frame;
    }

  private:
    std::shared_future<void> release_;
    std::promise<void>& hung_;
    int draws_ = 0;
};

TEST(RendererWatchdog, AClockHungInADrawWhileOnAirIsReportedAsAHungDevice) {
    auto model = std::make_shared<const ModelState>(new_collection(64, 36, 30, "Scene"));
    auto feed = std::make_shared<clock::ModelClockFeed>(1, [model] { return model; });
    std::promise<void> release;
    std::promise<void> hung;
    std::shared_future<void> released = release.get_future().share();
    auto handle = make_renderer_handle(std::make_shared<clock::SystemTickClock>(),
                                       [&]() -> Result<std::unique_ptr<clock::ProgramRenderer>> {
                                           return std::make_unique<HangingRenderer>(released, hung);
                                       });
    std::mutex lines_lock;
    std::vector<std::string> lines;
    handle->state->log = [&](std::string_view line) {
        std::lock_guard hold(lines_lock);
        lines.emplace_back(line);
    };
    clock::ClockShared& shared = *handle->state;
    shared.supervisor.warn_after.set(300ms);
    clock::set_cpu_frames(shared, true);
    clock::feed_and_want_main(shared, feed, 64, 36);

    ASSERT_EQ(hung.get_future().wait_for(30s), std::future_status::ready);
    // The clock thread is known to the watchdog by its id, a thread of this process.
    const uint32_t clock_thread = shared.supervisor.clock_thread_id.load();
    EXPECT_TRUE(std::filesystem::exists("/proc/self/task/" + std::to_string(clock_thread)));
    shared.supervisor.on_air = true;

    bool warned = false;
    poll_until([&] {
        std::lock_guard hold(lines_lock);
        for (const std::string& line : lines) {
            warned = warned || line.find("it's stuck in a call") != std::string::npos;
        }
        return warned;
    });
    release.set_value();
    // Back from the draw, the clock says how long it was away and makes its renderer again.
    auto logged = [&](std::string_view part) {
        std::lock_guard hold(lines_lock);
        for (const std::string& line : lines) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(
        poll_until([&] {
            return logged(
                "[render-supervisor] the program clock came back from the call it was "
                "stuck in, after ");
        }));
    EXPECT_TRUE(
        poll_until([&] {
            return logged(
                "!!! PROGRAM PICTURE FAILED: the graphics device was lost: the frame "
                "the program clock was drawing was stuck for ");
        }));
    free_renderer_handle(std::move(handle));
    EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace tandra
