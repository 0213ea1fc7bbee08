// What the clock thread tells its owner: its scheduling, held for the thread's life, the renderer
// it made, and each report period's figures.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "clock_fakes.h"
#include "clock/clock_thread.h"

namespace tandra::clock {
namespace {

using testing::ClockRig;

// Grants or refuses, and counts what is given back on which thread.
class RecordingScheduling final : public render::SchedulingCalls {
  public:
    explicit RecordingScheduling(bool grant) : grant_(grant) {}
    std::optional<Joined> join(std::string& error) override {
        ++joins;
        joined_on = std::this_thread::get_id();
        if (!grant_) {
            error = "Operation not permitted";
            return std::nullopt;
        }
        return Joined{render::SavedScheduling{0, 0, 0, true},
                      "real-time scheduling (SCHED_RR, priority 1)"};
    }
    void leave(const render::SavedScheduling&) override {
        ++leaves;
        left_on = std::this_thread::get_id();
    }

    int joins = 0;
    int leaves = 0;
    std::thread::id joined_on;
    std::thread::id left_on;

  private:
    bool grant_;
};

// Runs the clock on this thread for `sleeps` sleeps with the renderer the rig made.
void run_for(ClockRig& rig, int sleeps, const ClockThreadHooks& hooks,
             const std::function<void()>& each_sleep = {}) {
    int slept = 0;
    rig.clock.on_sleep = [&] {
        if (each_sleep) {
            each_sleep();
        }
        if (++slept == sleeps) {
            rig.shared.stop.request_stop();
        }
    };
    auto made = std::move(*rig.shared.renderer_slot.lenient());
    run_program_clock(
        rig.shared, rig.clock,
        [&]() -> Result<std::unique_ptr<ProgramRenderer>> { return std::move(made); }, {}, hooks);
}

TEST(ClockThreadHooks, GrantedSchedulingIsHeldWhileTheClockRunsAndGivenBackOnceOnItsThread) {
    ClockRig rig;
    rig.link();
    auto calls = std::make_shared<RecordingScheduling>(true);
    std::vector<std::pair<std::string, bool>> said;
    ClockThreadHooks hooks;
    hooks.scheduling = calls;
    hooks.scheduling_joined = [&](std::string_view text, bool granted) {
        said.emplace_back(text, granted);
    };
    int leaves_while_running = -1;
    run_for(rig, 3, hooks, [&] { leaves_while_running = calls->leaves; });
    EXPECT_EQ(calls->joins, 1);
    EXPECT_EQ(leaves_while_running, 0);
    EXPECT_EQ(calls->leaves, 1);
    EXPECT_EQ(calls->joined_on, std::this_thread::get_id());
    EXPECT_EQ(calls->left_on, std::this_thread::get_id());
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].first, "real-time scheduling (SCHED_RR, priority 1)");
    EXPECT_TRUE(said[0].second);
}

TEST(ClockThreadHooks, RefusedSchedulingIsSaidInTheLogAndNothingIsGivenBack) {
    ClockRig rig;
    rig.link();
    auto calls = std::make_shared<RecordingScheduling>(false);
    ClockThreadHooks hooks;
    hooks.scheduling = calls;
    run_for(rig, 2, hooks);
    EXPECT_EQ(calls->joins, 1);
    EXPECT_EQ(calls->leaves, 0);
    ASSERT_FALSE(rig.lines.empty());
    EXPECT_EQ(rig.lines[0],
              "[render-supervisor] program clock thread: ordinary scheduling "
              "(Operation not permitted)\n");
}

TEST(ClockThreadHooks, TheMadeRendererIsToldOnceWithItsCard) {
    ClockRig rig;
    rig.link();
    int told = 0;
    std::optional<DrawingAdapter> card{DrawingAdapter{}};
    ClockThreadHooks hooks;
    hooks.renderer_made = [&](const std::optional<DrawingAdapter>& adapter) {
        ++told;
        card = adapter;
    };
    // The renderer is let go when the clock ends: its card is known before.
    const DrawingAdapter drawn_on{"Card A", 0x1002, 0x73bf, "amd", "pci:3"};
    rig.renderer->card = drawn_on;
    run_for(rig, 3, hooks);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(card, drawn_on);
}

// A 30/1 canvas over 70 sleeps spans about two report periods; a clock that oversleeps each
// tick by two and a half periods misses ticks, one that does not misses none.
TEST(ClockThreadHooks, EachReportPeriodGivesItsLengthAndTheTicksMissedInIt) {
    struct Case {
        uint64_t oversleep_ns;
        bool late;
    };
    for (const Case& c : {Case{0, false}, Case{83'333'333, true}}) {
        ClockRig rig;
        rig.link();
        rig.clock.oversleep_ns = c.oversleep_ns;
        std::vector<ClockPeriodReport> reports;
        ClockThreadHooks hooks;
        hooks.report_period = [&](const ClockPeriodReport& report) { reports.push_back(report); };
        run_for(rig, 70, hooks);
        ASSERT_FALSE(reports.empty()) << c.oversleep_ns;
        uint64_t late = 0;
        for (const ClockPeriodReport& report : reports) {
            EXPECT_GE(report.period_ms, 1000u);
            EXPECT_LT(report.period_ms, 1200u);
            EXPECT_FALSE(report.on_air);
            late += report.late_frames;
        }
        EXPECT_EQ(late > 0, c.late) << c.oversleep_ns;
        EXPECT_LE(late, rig.shared.stats.strict()->lagged);
    }
}

// Keeps where the thread stands in the scheduler: at its grant or at its ordinary scheduling.
class PlaceKeepingScheduling final : public render::SchedulingCalls {
  public:
    std::optional<Joined> join(std::string&) override {
        at_grant = true;
        return Joined{render::SavedScheduling{0, 0, 0, true},
                      "real-time scheduling (SCHED_RR, priority 1, set directly)",
                      render::GrantedScheduling{
                          .real_time = true, .priority = 1, .retakeable = true}};
    }
    void leave(const render::SavedScheduling&) override { at_grant = false; }
    std::expected<void, std::string> retake(const render::GrantedScheduling&) override {
        at_grant = true;
        return {};
    }
    bool at_grant = false;
};

// The clock's real-time grant is for its pacing: every sleep to a grid point holds it, while the
// drawing keeps it only when it is bounded. A renderer that draws on the processor draws at
// ordinary priority from the first tick; on a card, a tick whose work took more than half its
// frame (or all of it, so the clock never slept) gives the processor back from the next one.
// Making the renderer leaves the grant too.
// G: a drawing or sleep with the grant, o: at ordinary priority. Once stopped, the clock lets its
// renderer go with the grant, whatever its drawing ran with: the closing studio waits for that.
TEST(ClockThreadHooks, TheDrawingKeepsTheRealTimeGrantOnlyWhileItIsBoundedAndThePacingAlways) {
    struct Case {
        const char* name;
        bool on_processor;
        uint64_t work_ns;  // each drawing's processor time, of a 33.3 ms frame
        std::string draws;
        bool says;  // the log tells why the drawing left the grant
    };
    const Case cases[] = {
        {"a card, light drawing", false, 2'000'000, "GGGG", false},
        {"the processor draws", true, 2'000'000, "oooo", true},
        {"a card, drawing past half its frame", false, 20'000'000, "Gooo", true},
        {"a card, drawing past its whole frame", false, 50'000'000, "Gooo", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClockRig rig;
        rig.link();
        rig.feed->snapshot.animating = true;  // every tick draws
        rig.renderer->on_processor = c.on_processor;
        rig.renderer->work_ns = c.work_ns;
        auto calls = std::make_shared<PlaceKeepingScheduling>();
        std::string draws;
        std::string sleeps;
        char gone = '-';
        rig.renderer->on_gone = [&] { gone = calls->at_grant ? 'G' : 'o'; };
        rig.renderer->on_draw = [&] {
            draws += calls->at_grant ? 'G' : 'o';
            if (draws.size() == c.draws.size()) {
                rig.shared.stop.request_stop();
            }
        };
        rig.clock.on_sleep = [&] {
            sleeps += calls->at_grant ? 'G' : 'o';
            if (sleeps.size() > 4 * c.draws.size()) {
                rig.shared.stop.request_stop();  // a clock that stopped drawing ends the case
            }
        };
        ClockThreadHooks hooks;
        hooks.scheduling = calls;
        hooks.scheduling_joined = [](std::string_view, bool) {};
        hooks.processor_time = [&] { return std::chrono::nanoseconds(rig.clock.awake_ns); };
        auto made = std::move(*rig.shared.renderer_slot.lenient());
        std::optional<bool> made_with_grant;
        run_program_clock(
            rig.shared, rig.clock,
            [&]() -> Result<std::unique_ptr<ProgramRenderer>> {
                made_with_grant = calls->at_grant;
                return std::move(made);
            },
            {}, hooks);
        // Making the renderer (shaders compiled on the processor) has no bound either.
        EXPECT_EQ(made_with_grant, false);
        EXPECT_EQ(draws, c.draws);
        EXPECT_EQ(sleeps, std::string(sleeps.size(), 'G'));
        if (c.work_ns < 33'000'000) {
            EXPECT_GE(sleeps.size(), c.draws.size() - 1) << "the clock must sleep between ticks";
        }
        const bool said = std::ranges::any_of(rig.lines, [](const std::string& line) {
            return line.starts_with("[render-supervisor] program clock thread: ") &&
                   line.find("runs with ordinary scheduling") != std::string::npos;
        });
        EXPECT_EQ(said, c.says);
        EXPECT_EQ(gone, 'G');
        // The thread ends holding nothing it was granted beyond its own end.
        EXPECT_FALSE(calls->at_grant);
    }
}

}  // namespace
}  // namespace tandra::clock
