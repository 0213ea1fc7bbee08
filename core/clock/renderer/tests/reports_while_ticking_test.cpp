// The renderer's reports while the program clock is inside a tick that does not end, as a clock
// starved of the processor is: no asker waits for the renderer's lock the tick holds, the window
// thread waits for nothing at all and is told what is known ("known": false before anything
// was) while its asks do not pile up, and once the clock goes on what it handed over meanwhile
// is the next answer.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <latch>
#include <memory>
#include <string>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

#include "base/window_thread.h"
#include "clock/clock_tick.h"
#include "clock/renderer/renderer_stats.h"
#include "clock/renderer_jobs.h"
#include "clock/tests/clock_fakes.h"
#include "clock/tests/output_group_fixtures.h"
#include "json/write.h"
#include "render/frame/statistics/render_reporting.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

// Its first drawing stays inside the tick until the test lets it go; each report counts one
// frame, and its tables measure as a fixed text.
class HeldRenderer final : public clock::ProgramRenderer, public render::RenderReporting {
  public:
    Result<clock::DrawnFrame> draw_program(const clock::TickSnapshot&, int64_t, uint32_t,
                                           uint32_t) override {
        if (!held_once) {
            held_once = true;
            entered.count_down();
            released.wait();
        }
        return fail("nothing drawn");
    }
    render::RenderReport take_render_report() override {
        render::RenderReport report;
        report.frames = 1;
        report.window_s = 1;
        return report;
    }
    std::string memory_report_text() const override { return R"({"kinds":[]})"; }

    bool held_once = false;
    std::latch entered{1};
    std::latch released{1};
};

// The real tick on a clock thread of its own, held inside its drawing from the start.
class HeldTick {
  public:
    HeldTick() {
        auto made = std::make_unique<HeldRenderer>();
        renderer_ = made.get();
        *rig_.shared.renderer_slot.lenient() = std::move(made);
        rig_.link();
        pacing_ = clock::testing::fresh_pacing(rig_.clock);
        clock_ = std::jthread([this] { clock::run_clock_tick(rig_.shared, pacing_, rig_.clock); });
        renderer_->entered.wait();
    }
    ~HeldTick() { release(); }
    HeldTick(const HeldTick&) = delete;
    HeldTick& operator=(const HeldTick&) = delete;

    // Lets the tick end, and runs the jobs posted meanwhile as the clock's loop does before
    // its next tick.
    void release() {
        if (clock_.joinable()) {
            renderer_->released.count_down();
            clock_.join();
            clock::run_renderer_jobs(rig_.shared);
        }
    }
    clock::ClockShared& shared() { return rig_.shared; }

    // Runs `ask` on a thread of its own, marked as the window's when `window` says so, and waits
    // for its answer no longer than a real hang would take: none when it did not come (the
    // thread ends once the tick is let go).
    template <typename Ask>
    std::optional<std::invoke_result_t<Ask>> answer(bool window, Ask ask) {
        using Answer = std::invoke_result_t<Ask>;
        auto promise = std::make_shared<std::promise<Answer>>();
        std::future<Answer> answered = promise->get_future();
        asking_.push_back(std::async(std::launch::async, [window, ask, promise] {
            if (window) {
                mark_window_thread();
            }
            promise->set_value(ask());
        }));
        if (answered.wait_for(hang_limit) != std::future_status::ready) {
            return std::nullopt;
        }
        return answered.get();
    }

  private:
    clock::testing::ClockRig rig_;
    clock::ClockPacing pacing_;
    HeldRenderer* renderer_ = nullptr;
    std::jthread clock_;
    std::vector<std::future<void>> asking_;  // ended first: the tick is let go before
};

struct Asker {
    const char* name;
    bool window;
    std::chrono::milliseconds patience;
};

const Asker askers[] = {
    {"the window thread, however patient it is asked to be", true, std::chrono::hours(1)},
    {"a job thread, within its patience", false, std::chrono::milliseconds(20)},
};

TEST(ReportsWhileTicking, NoAskerWaitsForATickThatDoesNotEnd) {
    for (const Asker& asker : askers) {
        SCOPED_TRACE(asker.name);
        HeldTick tick;
        const uint64_t waits_before = window_thread_waits();
        clock::ClockShared& shared = tick.shared();
        const auto stats =
            tick.answer(asker.window, [&] { return renderer_stats(shared, asker.patience); });
        ASSERT_TRUE(stats) << "the clock's statistics waited for the held tick";
        const auto pipelines =
            tick.answer(asker.window, [&] { return pipeline_stats(shared, asker.patience); });
        ASSERT_TRUE(pipelines) << "the pipeline figures waited for the held tick";
        const auto memory =
            tick.answer(asker.window, [&] { return memory_stats(shared, asker.patience); });
        ASSERT_TRUE(memory) << "the memory report waited for the held tick";
        EXPECT_TRUE(stats->find("report")->is_null()) << json::to_compact_text(*stats);
        EXPECT_NE(stats->find("ticks"), nullptr) << "the clock's counters are answered all the same";
        EXPECT_EQ(json::to_compact_text(*pipelines->find("known")), "false")
            << json::to_compact_text(*pipelines);
        EXPECT_EQ(*memory, "{}") << "nothing was measured before";
        EXPECT_EQ(window_thread_waits(), waits_before) << "the window thread waited for a lock";
    }
}

TEST(ReportsWhileTicking, TheWindowsNextAnswerIsWhatTheClockHandedOverMeanwhile) {
    HeldTick tick;
    clock::ClockShared& shared = tick.shared();
    for (int ask = 0; ask < 10; ++ask) {
        ASSERT_TRUE(tick.answer(true, [&] { return pipeline_stats(shared); }));
        ASSERT_TRUE(tick.answer(true, [&] { return memory_stats(shared); }));
    }
    EXPECT_EQ(shared.renderer_jobs.strict()->size(), 2u)
        << "a held clock finds one report and one measurement asked, not one per ask";
    tick.release();  // the clock goes on and runs the jobs the window posted
    const auto after = tick.answer(true, [&] { return pipeline_stats(shared); });
    const auto memory = tick.answer(true, [&] { return memory_stats(shared); });
    ASSERT_TRUE(after && memory);
    EXPECT_EQ(json::to_compact_text(*after->find("known")), "true") << json::to_compact_text(*after);
    EXPECT_EQ(json::to_compact_text(*after->find("frames")), "1") << json::to_compact_text(*after);
    EXPECT_EQ(*memory, R"({"kinds":[]})");
}

// The check that finds a window-thread call still waiting on the clock: it counts a wait on
// either lock the tick holds, from the window thread only.
TEST(ReportsWhileTicking, AWindowThreadTakingALockTheTickHoldsIsCounted) {
    struct Case {
        const char* lock;
        bool window;
        uint64_t counted;
    };
    const Case cases[] = {
        {"renderer", true, 1},
        {"output change", true, 1},
        {"renderer", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lock) + (c.window ? " on the window thread" : " elsewhere"));
        HeldTick tick;
        clock::ClockShared& shared = tick.shared();
        const uint64_t before = window_thread_waits();
        std::jthread taker([&shared, &c] {
            if (c.window) {
                mark_window_thread();
            }
            if (std::string_view(c.lock) == "renderer") {
                (void)shared.renderer_slot.lenient();
            } else {
                (void)shared.output_change.lenient();
            }
        });
        if (c.window) {
            EXPECT_TRUE(poll_until([&] { return window_thread_waits() > before; }))
                << "the wait was not counted";
        }
        tick.release();
        taker.join();
        EXPECT_EQ(window_thread_waits() - before, c.counted);
    }
}

}  // namespace
}  // namespace tandra
