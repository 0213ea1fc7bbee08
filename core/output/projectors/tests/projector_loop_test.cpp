// The projector loop over a stand-in clock thread and renderer: its passes run on the clock
// thread, and a failed drawing there is the clock's last render error.

#include "output/projectors/projector_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "base/thread.h"

#include "clock/windows/projector_pump_slot.h"
#include "clock/renderer_jobs.h"
#include "clock/tests/clock_fakes.h"
#include "model/records/values/new_id.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

// Runs what is handed to the clock thread until it ends.
struct StandInClockThread {
    explicit StandInClockThread(clock::ClockShared& shared)
        : thread([this, &shared] {
              while (!done) {
                  clock::run_renderer_jobs(shared);
                  std::this_thread::sleep_for(1ms);
              }
          }) {}
    ~StandInClockThread() {
        done = true;
        thread.join();
    }
    std::atomic<bool> done{false};
    std::thread thread;
};

template <typename Test>
bool comes_true(Test test) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!test()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(ProjectorLoop, AFailedDrawingOfItsPassIsTheClocksLastRenderError) {
    clock::testing::ClockRig rig;
    rig.link();
    rig.renderer->source_pass_failure = "the graphics card is out of memory";
    // The rig owns the state; the pump's reference only borrows it.
    const std::shared_ptr<clock::ClockShared> shared(std::shared_ptr<void>(), &rig.shared);
    auto registry = std::make_shared<ProjectorRegistry>();
    const uint32_t id = registry->open(ProjectorKind::source, new_id(), nullptr, nullptr);
    registry->resize(id, 4, 2);
    StandInClockThread clock_thread(rig.shared);
    ASSERT_TRUE(start_projectors(shared, registry));
    EXPECT_TRUE(comes_true(
        [&] { return *rig.shared.error_text.strict() == "the graphics card is out of memory"; }));
    EXPECT_GE(rig.renderer->source_passes.load(), 1);

    // Closed, the projector leaves the pump nothing: it ends by itself.
    registry->close(id);
    EXPECT_TRUE(comes_true([&] { return !rig.shared.pump.strict()->running; }));
    rig.shared.stop.request_stop();
    clock::join_projector_pump(rig.shared);
}

// Whether a thread of this process carries the system's form of `name`.
bool thread_named(const std::string& name) {
    const std::string os_name = os_thread_name(name);
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string seen;
        std::getline(comm, seen);
        if (seen == os_name) {
            return true;
        }
    }
    return false;
}

// The pump runs on its own named thread while a source projector is shown, ends when none is,
// and a projector shown again starts it anew.
TEST(ProjectorLoop, RunsOnItsNamedThreadWhileASourceProjectorIsShown) {
    clock::testing::ClockRig rig;
    rig.link();
    const std::shared_ptr<clock::ClockShared> shared(std::shared_ptr<void>(), &rig.shared);
    auto registry = std::make_shared<ProjectorRegistry>();
    StandInClockThread clock_thread(rig.shared);
    ASSERT_FALSE(thread_named(clock::projector_pump_thread_name));
    for (int shown = 0; shown < 2; ++shown) {
        SCOPED_TRACE(shown == 0 ? "first shown" : "shown again");
        const uint32_t id = registry->open(ProjectorKind::source, new_id(), nullptr, nullptr);
        registry->resize(id, 4, 2);
        ASSERT_TRUE(start_projectors(shared, registry));
        EXPECT_TRUE(comes_true([] { return thread_named(clock::projector_pump_thread_name); }));
        registry->close(id);
        EXPECT_TRUE(comes_true([&] { return !rig.shared.pump.strict()->running; }));
        EXPECT_TRUE(comes_true([] { return !thread_named(clock::projector_pump_thread_name); }))
            << "the pump's thread ended with it";
    }
    rig.shared.stop.request_stop();
    clock::join_projector_pump(rig.shared);
}

}  // namespace
}  // namespace tandra
