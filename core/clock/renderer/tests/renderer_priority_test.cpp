// The renderer handle keeps the GPU priority informed: the clock thread's scheduling, the card
// the renderer draws on, and the clock's report periods.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "clock/renderer/renderer_handle.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

// Draws nothing, on a card of the vendor it is given.
class CardRenderer final : public clock::ProgramRenderer {
  public:
    explicit CardRenderer(uint32_t vendor) : vendor_(vendor) {}
    Result<clock::DrawnFrame> draw_program(const clock::TickSnapshot&, int64_t, uint32_t,
                                           uint32_t) override {
        return fail("nothing to draw");
    }
    std::optional<clock::DrawingAdapter> drawing_adapter() const override {
        clock::DrawingAdapter card;
        card.vendor_id = vendor_;
        return card;
    }

  private:
    uint32_t vendor_;
};

// Refuses, so no test changes how its own threads are scheduled.
class RefusingScheduling final : public render::SchedulingCalls {
  public:
    std::optional<Joined> join(std::string& error) override {
        ++joins;
        error = "Operation not permitted";
        return std::nullopt;
    }
    void leave(const render::SavedScheduling&) override {}
    std::atomic<int> joins{0};
};

// The priority's lines, written from the clock thread and read by the test.
struct PriorityLines {
    std::mutex lock;
    std::vector<std::string> lines;

    GpuPriorityControl control() {
        PrioritySystem calls;
        calls.cpu_nice = [] { return 0; };
        calls.set_cpu_nice = [](int) { return std::string("access denied"); };
        calls.join_round_robin = [] { return ClockThreadRegistration{true, "asked twice"}; };
        return GpuPriorityControl(std::nullopt, calls, [this](std::string_view line) {
            std::scoped_lock hold(lock);
            lines.emplace_back(line);
        });
    }
    std::vector<std::string> taken() {
        std::scoped_lock hold(lock);
        return lines;
    }
};

template <typename Done>
void wait_for(Done done) {
    poll_until(done);
}

TEST(RendererPriority, TheClockThreadAndTheCardAreAnnouncedOnceAndEachPeriodTicks) {
    struct Case {
        uint32_t vendor;
        std::string applied;
    };
    for (const Case& c : {Case{0x10de, "scheduling class not adjustable, CPU normal"},
                          Case{0x8086, "left as Windows set it (Intel graphics)"}}) {
        PriorityLines printed;
        GpuPriorityControl priority = printed.control();
        auto scheduling = std::make_shared<RefusingScheduling>();
        auto handle = make_renderer_handle(
            std::make_shared<clock::SystemTickClock>(),
            [&c] {
                return Result<std::unique_ptr<clock::ProgramRenderer>>(
                    std::make_unique<CardRenderer>(c.vendor));
            },
            priority, scheduling);
        handle->state->log = [](std::string_view) {};
        wait_for([&] { return printed.taken().size() >= 2; });
        // Off air, a report period adds up the time spent off air.
        wait_for([&] { return priority.state().off_air_ms.value_or(0) >= 1000; });
        const std::vector<std::string> lines = printed.taken();
        const GpuPriorityState state = priority.state();
        free_renderer_handle(std::move(handle));

        EXPECT_EQ(scheduling->joins.load(), 1);
        ASSERT_EQ(lines.size(), 2u) << c.vendor;
        EXPECT_EQ(lines[0],
                  "Throttling: none on this system, timers at full resolution; program clock "
                  "thread ordinary scheduling (Operation not permitted)\n");
        EXPECT_EQ(lines[1],
                  "GPU priority: balanced (normal off air, high on air, realtime while the "
                  "program clock is starved): " +
                      c.applied +
                      "; queue normal (not Direct3D 12); GPU scheduling by the driver\n");
        EXPECT_EQ(state.active, c.vendor != 0x8086);
        EXPECT_GE(state.off_air_ms.value_or(0), 1000u);
    }
}

// A renderer made again after a lost device may draw on another card: its line is said again.
TEST(RendererPriority, ARendererMadeAgainOnAnotherCardIsAnnouncedAgain) {
    PriorityLines printed;
    GpuPriorityControl priority = printed.control();
    std::atomic<int> made{0};
    auto handle = make_renderer_handle(
        std::make_shared<clock::SystemTickClock>(),
        [&made] {
            return Result<std::unique_ptr<clock::ProgramRenderer>>(
                std::make_unique<CardRenderer>(made.fetch_add(1) == 0 ? 0x8086 : 0x10de));
        },
        priority, std::make_shared<RefusingScheduling>());
    handle->state->log = [](std::string_view) {};
    wait_for([&] { return printed.taken().size() >= 2; });
    const bool active_on_intel = priority.state().active;
    *handle->state->test_loss.lenient() = "lost on request";
    wait_for([&] { return printed.taken().size() >= 3; });
    const std::vector<std::string> lines = printed.taken();
    const bool active_after = priority.state().active;
    free_renderer_handle(std::move(handle));

    EXPECT_EQ(made.load(), 2);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find("left as Windows set it (Intel graphics)"), std::string::npos);
    EXPECT_NE(lines[2].find("scheduling class not adjustable, CPU normal"), std::string::npos);
    EXPECT_FALSE(active_on_intel);
    EXPECT_TRUE(active_after);
}

}  // namespace
}  // namespace tandra
