// Where a granted thread's work and pacing run, period by period, on calls that keep the
// thread's place in the scheduler and a processor clock moved by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "render/frame/clock_scheduling/real_time_share.h"

namespace tandra::render {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// Grants once; the thread is at its grant or at its ordinary scheduling.
class PlaceKeepingCalls final : public SchedulingCalls {
  public:
    explicit PlaceKeepingCalls(bool retakeable) : retakeable_(retakeable) {}
    std::optional<Joined> join(std::string&) override {
        at_grant = true;
        return Joined{SavedScheduling{0, 0, 0, true}, "granted",
                      GrantedScheduling{.real_time = true, .priority = 1,
                                        .retakeable = retakeable_}};
    }
    void leave(const SavedScheduling&) override {
        at_grant = false;
        ++leaves;
    }
    std::expected<void, std::string> retake(const GrantedScheduling& granted) override {
        if (!granted.retakeable) {
            return std::unexpected(std::string("lent only once"));
        }
        at_grant = true;
        return {};
    }

    bool at_grant = false;
    int leaves = 0;

  private:
    bool retakeable_;
};

struct Period {
    bool unbounded;
    milliseconds used;  // processor time of the period's work
};

struct ShareCase {
    const char* name;
    bool retakeable;
    std::vector<Period> periods;
    // Per period: where the work ran, then where the sleep did: G the grant, o ordinary.
    std::string places;
    int lines;  // what the log heard
};

// A 33 ms frame: its share is 16.5 ms of the processor; 31 periods are a second.
constexpr milliseconds frame{33};

std::vector<Period> repeat(std::vector<Period> periods, int times, Period period) {
    for (int i = 0; i < times; ++i) {
        periods.push_back(period);
    }
    return periods;
}

std::vector<ShareCase> share_cases() {
    const Period light{false, milliseconds(2)};
    const Period heavy{false, milliseconds(20)};
    const Period drawing_on_processor{true, milliseconds(2)};
    return {
        {"bounded work keeps the grant throughout", true, {light, light, light}, "GG GG GG", 0},
        {"work with no bound runs ordinary, its pacing keeps the grant",
         true,
         {drawing_on_processor, drawing_on_processor, light},
         "oG oG GG",
         1},
        {"a period over its share gives the next periods' work back",
         true,
         {light, heavy, light, heavy, light},
         "GG GG oG oG oG",
         1},
        {"work that fits again for a second takes the grant back",
         true,
         repeat({heavy}, 32, light),
         "GG" + [] {
             std::string s;
             for (int i = 0; i < 31; ++i) {
                 s += " oG";
             }
             return s;
         }() + " GG",
         1},
        {"a grant lent only once stays given back, the pacing too",
         false,
         {light, heavy, light, light},
         "GG GG oo oo",
         2},
    };
}

TEST(RealTimeShare, WorkKeepsTheGrantOnlyWhileItIsBoundedAndThePacingAlways) {
    for (const ShareCase& c : share_cases()) {
        SCOPED_TRACE(c.name);
        auto calls = std::make_shared<PlaceKeepingCalls>(c.retakeable);
        ClockSchedulingOutcome outcome = join_clock_scheduling(calls);
        ASSERT_TRUE(outcome.guard);
        nanoseconds processor{0};
        std::vector<std::string> lines;
        RealTimeShare share(
            &*outcome.guard, [&](std::string_view line) { lines.emplace_back(line); },
            [&] { return processor; });
        std::string places;
        for (const Period& period : c.periods) {
            share.work_begins(period.unbounded);
            places += places.empty() ? "" : " ";
            places += calls->at_grant ? 'G' : 'o';
            EXPECT_EQ(share.work_has_grant(), calls->at_grant);
            processor += period.used;
            {
                const PacingWithGrant pacing(share);
                places += calls->at_grant ? 'G' : 'o';
            }
            share.work_ends(frame);
        }
        EXPECT_EQ(places, c.places);
        EXPECT_EQ(static_cast<int>(lines.size()), c.lines);
        // However often it stepped down, the end gives back what is held, and only that.
        const int left_before = calls->leaves;
        const bool held = calls->at_grant;
        outcome.guard.reset();
        EXPECT_EQ(calls->leaves, left_before + (held ? 1 : 0));
    }
}

// Making a device has no bound: it runs without the grant where the grant can be taken again,
// and a grant lent only once is kept for it rather than lost.
TEST(RealTimeShare, OneOffWorkLeavesOnlyAGrantThatCanBeTakenAgain) {
    struct Case {
        bool retakeable;
        std::string places;  // during the work, after it
    };
    for (const Case& c : {Case{true, "oG"}, Case{false, "GG"}}) {
        SCOPED_TRACE(c.retakeable);
        auto calls = std::make_shared<PlaceKeepingCalls>(c.retakeable);
        ClockSchedulingOutcome outcome = join_clock_scheduling(calls);
        ASSERT_TRUE(outcome.guard);
        std::vector<std::string> lines;
        RealTimeShare share(&*outcome.guard,
                            [&](std::string_view line) { lines.emplace_back(line); });
        std::string places;
        {
            const OneOffWork making(share);
            places += calls->at_grant ? 'G' : 'o';
        }
        places += calls->at_grant ? 'G' : 'o';
        EXPECT_EQ(places, c.places);
        EXPECT_TRUE(lines.empty());
    }
}

// Letting go of what the thread made is waited for by whoever ends it: with the grant after any
// period, unless the grant was lost, which is not said again.
TEST(RealTimeShare, TheLastWorkTakesTheGrantAgainAfterAnyPeriod) {
    struct Case {
        const char* name;
        bool retakeable;
        Period last;
        char place;  // where the last work runs
        int lines;   // heard up to its start
    };
    const Case cases[] = {
        {"after bounded work", true, {false, milliseconds(2)}, 'G', 0},
        {"after work with no bound", true, {true, milliseconds(2)}, 'G', 1},
        {"after a period over its share", true, {false, milliseconds(30)}, 'G', 1},
        {"a grant lent only once and given back", false, {true, milliseconds(2)}, 'o', 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto calls = std::make_shared<PlaceKeepingCalls>(c.retakeable);
        ClockSchedulingOutcome outcome = join_clock_scheduling(calls);
        ASSERT_TRUE(outcome.guard);
        nanoseconds processor{0};
        std::vector<std::string> lines;
        RealTimeShare share(
            &*outcome.guard, [&](std::string_view line) { lines.emplace_back(line); },
            [&] { return processor; });
        // Two periods: the second's work runs where the first left it.
        for (int i = 0; i < 2; ++i) {
            share.work_begins(c.last.unbounded);
            processor += c.last.used;
            {
                const PacingWithGrant pacing(share);
            }
            share.work_ends(frame);
        }
        share.work_begins(c.last.unbounded);
        share.last_work_begins();
        EXPECT_EQ(calls->at_grant ? 'G' : 'o', c.place);
        EXPECT_EQ(static_cast<int>(lines.size()), c.lines);
    }
}

TEST(RealTimeShare, WithoutAGrantNothingIsAskedAndNothingSaid) {
    std::vector<std::string> lines;
    nanoseconds processor{0};
    RealTimeShare share(
        nullptr, [&](std::string_view line) { lines.emplace_back(line); },
        [&] { return processor; });
    for (int i = 0; i < 3; ++i) {
        share.work_begins(true);
        processor += milliseconds(40);
        {
            const PacingWithGrant pacing(share);
        }
        share.work_ends(frame);
        EXPECT_FALSE(share.work_has_grant());
    }
    share.last_work_begins();
    EXPECT_FALSE(share.work_has_grant());
    EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace tandra::render
