// Windows bound for presenting, as the front end's thread and the clock thread share them: a
// window bound again keeps its presenter, another window gets a new one and stops the old, and
// an unbind returns only once the presenter shows nothing more and the clock has moved on.

#include "clock/windows/surface_bindings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tandra::clock {
namespace {

void* const display = reinterpret_cast<void*>(0x51);

// The presenter the clock made for the window now bound under `surface`, with its retire hook.
void report_made(SurfaceBindings& bindings, uint32_t surface, std::function<void()> retire) {
    std::vector<WindowReport> reports;
    for (const BoundWindow& window : bindings.windows_for_tick()) {
        if (window.surface == surface) {
            WindowReport report;
            report.surface = surface;
            report.generation = window.generation;
            report.retire = std::move(retire);
            reports.push_back(std::move(report));
        }
    }
    bindings.settle_tick(reports);
}

TEST(SurfaceBindings, TheSameWindowKeepsItsGenerationAndAnotherWindowStopsTheOldPresenter) {
    SurfaceBindings bindings;
    bindings.bind(0, display, 0x400001, 640, 0);
    std::vector<BoundWindow> windows = bindings.windows_for_tick();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].window, 0x400001u);
    EXPECT_EQ(windows[0].width, 640u);
    EXPECT_EQ(windows[0].height, 1u);  // a side of 0 counts as 1
    const uint64_t first = windows[0].generation;
    int retired = 0;
    report_made(bindings, 0, [&] { ++retired; });

    bindings.bind(0, display, 0x400001, 800, 450);
    windows = bindings.windows_for_tick();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].generation, first);
    EXPECT_EQ(windows[0].width, 800u);
    EXPECT_EQ(retired, 0);

    bindings.bind(0, display, 0x400002, 800, 450);
    windows = bindings.windows_for_tick();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_GT(windows[0].generation, first);
    EXPECT_EQ(retired, 1);
    EXPECT_FALSE(windows[0].wayland);

    // The same two handles naming a Wayland surface are another window, with its own presenter.
    const uint64_t x11_generation = windows[0].generation;
    report_made(bindings, 0, [&] { ++retired; });
    bindings.bind(0, display, 0x400002, 800, 450, true);
    windows = bindings.windows_for_tick();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_TRUE(windows[0].wayland);
    EXPECT_GT(windows[0].generation, x11_generation);
    EXPECT_EQ(retired, 2);
}

TEST(SurfaceBindings, AWakeIsHandedToOneTickOnly) {
    SurfaceBindings bindings;
    bindings.wake(0);  // nothing bound: nothing to wake
    bindings.bind(0, display, 0x400001, 64, 36);
    EXPECT_FALSE(bindings.windows_for_tick()[0].wake);
    bindings.wake(0);
    EXPECT_TRUE(bindings.windows_for_tick()[0].wake);
    EXPECT_FALSE(bindings.windows_for_tick()[0].wake);
}

TEST(SurfaceBindings, APresenterMadeForAWindowUnboundMeanwhileIsRetiredAtOnce) {
    SurfaceBindings bindings;
    bindings.bind(0, display, 0x400001, 64, 36);
    const std::vector<BoundWindow> taken = bindings.windows_for_tick();
    bindings.unbind(0, std::chrono::milliseconds(0));
    int retired = 0;
    std::vector<WindowReport> reports(1);
    reports[0].surface = 0;
    reports[0].generation = taken[0].generation;
    reports[0].retire = [&] { ++retired; };
    bindings.settle_tick(reports);
    EXPECT_EQ(retired, 1);
    EXPECT_FALSE(bindings.bound(0));
}

// The clock side is driven by hand: the unbind must not return while the presenter is still
// showing a picture, nor before two ticks have settled after it.
TEST(SurfaceBindings, UnbindWaitsForThePresenterAndForTwoSettledTicks) {
    SurfaceBindings bindings;
    bindings.bind(0, display, 0x400001, 64, 36);
    std::mutex lock;
    std::condition_variable changed;
    bool retiring = false;
    bool showing_done = false;
    report_made(bindings, 0, [&] {
        std::unique_lock guard(lock);
        retiring = true;
        changed.notify_all();
        changed.wait(guard, [&] { return showing_done; });
    });
    std::atomic<int> ticks_begun{0};
    std::atomic<int> ticks_at_return{-1};
    std::thread front_end([&] {
        bindings.unbind(0, std::chrono::seconds(30));
        ticks_at_return = ticks_begun.load();
    });
    {
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return retiring; });
        EXPECT_EQ(ticks_at_return.load(), -1) << "returned while a picture was being shown";
        showing_done = true;
        changed.notify_all();
    }
    EXPECT_FALSE(bindings.bound(0));
    for (int i = 0; i < 2; ++i) {
        ticks_begun = i + 1;
        std::vector<WindowReport> none;
        bindings.settle_tick(none);
    }
    front_end.join();
    EXPECT_EQ(ticks_at_return.load(), 2);
}

TEST(SurfaceBindings, UnbindReturnsAtOnceForNothingBoundOrAStoppedClock) {
    SurfaceBindings bindings;
    bindings.unbind(2, std::chrono::seconds(30));  // never bound
    bindings.bind(2, display, 0x400001, 64, 36);
    bindings.close();
    bindings.unbind(2, std::chrono::seconds(30));
    EXPECT_FALSE(bindings.bound(2));
}

}  // namespace
}  // namespace tandra::clock
