// A lost renderer is released on the retirement worker, never on the clock thread: a release that
// hangs keeps that worker only, the new renderer is made after the supervisor's bounded wait, and
// the clock draws with it while the old one is still closing.

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "clock/renderer/renderer_handle.h"
#include "clock/renderer/renderer_recovery.h"
#include "clock/tests/clock_fakes.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

constexpr auto long_bound = 60s;  // only a hang gets this far

// Holds a renderer's release until the test opens it, and notes the thread it ran on.
struct ReleaseGate {
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    bool started = false;
    bool closed = false;
    std::string thread;

    void let_go() {
        {
            std::lock_guard held(lock);
            open = true;
        }
        changed.notify_all();
    }
    // Whether the release ended within the long bound once let go.
    bool wait_closed() {
        std::unique_lock held(lock);
        return changed.wait_for(held, long_bound, [this] { return closed; });
    }
};

std::string thread_name() {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

// A renderer whose device is gone and whose release hangs until its gate opens.
class HangsAsItCloses final : public clock::ProgramRenderer {
  public:
    explicit HangsAsItCloses(std::shared_ptr<ReleaseGate> gate) : gate_(std::move(gate)) {}
    ~HangsAsItCloses() override {
        std::unique_lock held(gate_->lock);
        gate_->started = true;
        gate_->thread = thread_name();
        gate_->changed.wait(held, [this] { return gate_->open; });
        gate_->closed = true;
        gate_->changed.notify_all();
    }
    Result<clock::DrawnFrame> draw_program(const clock::TickSnapshot&, int64_t, uint32_t,
                                           uint32_t) override {
        return fail("device lost");
    }
    std::optional<std::string> device_lost_note() const override { return "the card hung"; }

  private:
    std::shared_ptr<ReleaseGate> gate_;
};

TEST(RendererRetire, AHangingReleaseKeepsItsWorkerAndTheNewRendererIsMadeAfterTheWait) {
    clock::testing::ClockRig rig;
    clock::testing::FakeSupervisorClock time;
    rig.shared.supervisor_clock = &time;
    rig.shared.supervisor.retire_wait.set(Milliseconds(50));
    auto gate = std::make_shared<ReleaseGate>();
    *rig.shared.renderer_slot.lenient() = std::make_unique<HangsAsItCloses>(gate);
    clock::testing::FakeRenderer* made = nullptr;
    const clock::RendererRecovery recover =
        renderer_recovery([&]() -> Result<std::unique_ptr<clock::ProgramRenderer>> {
            auto renderer = std::make_unique<clock::testing::FakeRenderer>(rig.clock);
            made = renderer.get();
            return renderer;
        });

    ASSERT_TRUE(recover(rig.shared, "the graphics device was lost: the card hung"));
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(rig.shared.renderer_slot.lenient()->get(), made);
    EXPECT_NE(std::ranges::find(rig.lines, "[render-supervisor] the old renderer is still closing; "
                                           "making the new one without waiting\n"),
              rig.lines.end());
    {
        std::lock_guard held(gate->lock);
        EXPECT_FALSE(gate->closed) << "the old renderer's release is still held";
    }
    gate->let_go();
    ASSERT_TRUE(gate->wait_closed());
    EXPECT_TRUE(gate->started);
    EXPECT_EQ(gate->thread, "tandra-render-r");  // the system keeps 15 bytes of the name
}

TEST(RendererRetire, TheClockDrawsWithTheNewRendererWhileTheLostOneIsStillClosing) {
    auto gate = std::make_shared<ReleaseGate>();
    auto unused_time = std::make_shared<clock::testing::FakeTickClock>();
    std::atomic<int> made{0};
    auto handle = make_renderer_handle(
        std::make_shared<clock::SystemTickClock>(),
        [&]() -> Result<std::unique_ptr<clock::ProgramRenderer>> {
            if (made.fetch_add(1) == 0) {
                return std::make_unique<HangsAsItCloses>(gate);
            }
            return std::make_unique<clock::testing::FakeRenderer>(*unused_time);
        });
    handle->state->log = [](std::string_view) {};
    handle->state->supervisor.retire_wait.set(Milliseconds(100));
    clock::set_cpu_frames(*handle->state, true);
    auto feed = std::make_shared<clock::testing::FakeFeed>();

    // Frames from the new renderer while the old one's release still hangs.
    const auto deadline = std::chrono::steady_clock::now() + long_bound;
    int32_t answer = 1;
    std::vector<uint8_t> buffer(64 * 36 * 4, 0);
    while ((answer != 0 || made < 2) && std::chrono::steady_clock::now() < deadline) {
        answer = frame_copy(handle.get(), feed, CopyTarget::Main, 64, 36, buffer.data(),
                            buffer.size());
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(made, 2);
    {
        std::lock_guard held(gate->lock);
        EXPECT_TRUE(gate->started) << "the lost renderer's release began";
        EXPECT_FALSE(gate->closed) << "and still hangs while the clock draws";
        EXPECT_EQ(gate->thread, "tandra-render-r");
    }
    gate->let_go();
    EXPECT_TRUE(gate->wait_closed());
    free_renderer_handle(std::move(handle));
}

}  // namespace
}  // namespace tandra
