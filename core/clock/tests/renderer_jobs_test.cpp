#include "clock/renderer_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "clock_fakes.h"

namespace tandra::clock {
namespace {

using namespace std::chrono_literals;
using testing::ClockRig;

// Stands in for the clock thread: runs posted jobs until told to stop.
struct JobRunner {
    explicit JobRunner(ClockShared& shared)
        : thread([this, &shared] {
              while (!done) {
                  run_renderer_jobs(shared);
                  std::this_thread::sleep_for(1ms);
              }
          }) {}
    ~JobRunner() {
        done = true;
        thread.join();
    }
    std::atomic<bool> done{false};
    std::thread thread;
};

TEST(RendererJobs, AJobIsDrawnOnTheClockThreadWithTheRendererInTheSlot) {
    ClockRig rig;
    JobRunner runner(rig.shared);
    std::thread::id drawn_on;
    const Result<DrawnFrame> drawn = draw_on_clock_thread(
        rig.shared,
        [&](ProgramRenderer& renderer) {
            drawn_on = std::this_thread::get_id();
            return renderer.draw_program(rig.feed->snapshot, 0, 4, 2);
        },
        5s);
    EXPECT_EQ(drawn_on, runner.thread.get_id());
    ASSERT_TRUE(drawn) << drawn.error().message;
    EXPECT_EQ(drawn->width, 4u);
    EXPECT_EQ(rig.renderer->sizes_drawn, (std::vector<FrameSize>{{4, 2}}));
}

TEST(RendererJobs, NoRendererOrNoClockThreadIsAnAnswerNotAHang) {
    ClockRig rig;
    const Result<DrawnFrame> unanswered = draw_on_clock_thread(
        rig.shared, [](ProgramRenderer&) -> Result<DrawnFrame> { return DrawnFrame{}; }, 20ms);
    ASSERT_FALSE(unanswered);
    EXPECT_EQ(unanswered.error().message, "the renderer did not answer");
    rig.renderer_slot_empty();
    JobRunner runner(rig.shared);
    const Result<DrawnFrame> starting = draw_on_clock_thread(
        rig.shared, [](ProgramRenderer&) -> Result<DrawnFrame> { return DrawnFrame{}; }, 5s);
    ASSERT_FALSE(starting);
    EXPECT_EQ(starting.error().message, "the GPU is still starting");
}

TEST(RendererJobs, ARendererStillBeingMadeIsAnsweredAtOnceNotAfterThePatience) {
    ClockRig rig;
    rig.renderer_slot_empty();
    // No clock thread runs jobs, as while the renderer is being made.
    const auto asked = std::chrono::steady_clock::now();
    const Result<DrawnFrame> starting = draw_on_clock_thread(
        rig.shared, [](ProgramRenderer&) -> Result<DrawnFrame> { return DrawnFrame{}; }, 60s);
    ASSERT_FALSE(starting);
    EXPECT_EQ(starting.error().message, "the GPU is still starting");
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 30s);
}

}  // namespace
}  // namespace tandra::clock
