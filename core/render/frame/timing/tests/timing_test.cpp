#include <gtest/gtest.h>

#include <vector>

#include "render/frame/timing/develop_timing.h"
#include "render/frame/timing/shown_sources.h"
#include "render/frame/timing/text_reveal_state.h"

namespace tandra::render {
namespace {

const Uuid a{{1}}, b{{2}}, canvas{{9}};

struct Tracker {
    ShownSources shown;
    IdSet collection{a, b};
    std::vector<std::string> hooks;

    void tick(bool main_program, IdSet visible, ReplayPairs replays, int64_t now) {
        track_shown_sources(
            shown, {canvas, main_program}, visible, replays, now,
            [&](const Uuid& id) { return collection.contains(id); },
            {[&](const Uuid& id, int64_t) { hooks.push_back("shown " + uuid_text(id).substr(0, 2)); },
             [&](const Uuid& id) { hooks.push_back("hidden " + uuid_text(id).substr(0, 2)); }});
    }
};

TEST(ShownSources, ASourceIsNewlyShownWhenItComesIntoViewOrIsReplayed) {
    Tracker t;
    t.tick(true, {a}, {{a, {1, 0}}}, 1000);
    EXPECT_EQ(t.shown.shown_at.at(a), 1000);
    EXPECT_EQ(t.shown.shown_on_program_at.at(a), 1000);
    t.tick(true, {a}, {{a, {1, 0}}}, 2000);
    EXPECT_EQ(t.shown.shown_at.at(a), 1000);  // stayed in view
    t.tick(true, {a}, {{a, {1, 1}}}, 3000);
    EXPECT_EQ(t.shown.shown_at.at(a), 3000);  // replayed
    t.tick(true, {b}, {}, 4000);
    t.tick(true, {a}, {}, 5000);
    EXPECT_EQ(t.hooks, (std::vector<std::string>{"shown 01", "shown 01", "shown 02", "hidden 01",
                                                 "shown 01", "hidden 02"}));
    EXPECT_EQ(t.shown.shown_on_program_at.at(a), 5000);

    // Another render of the canvas: shown at, but not on the program, and no hooks.
    Tracker other;
    other.tick(false, {a}, {}, 1000);
    EXPECT_EQ(other.shown.shown_at.at(a), 1000);
    EXPECT_FALSE(other.shown.shown_on_program_at.contains(a));
    EXPECT_TRUE(other.hooks.empty());

    // A source gone from the collection loses its times.
    t.collection.erase(a);
    t.tick(true, {}, {}, 6000);
    EXPECT_FALSE(t.shown.shown_at.contains(a));
    EXPECT_FALSE(t.shown.shown_on_program_at.contains(a));
}

TEST(DevelopTiming, DelayAndDurationAreBoundedMillisecondsFromTheTrigger) {
    struct Case {
        DevelopTrigger trigger;
        std::optional<int64_t> replayed;
        std::optional<double> delay, duration;
        std::optional<DevelopTiming> timing;
    };
    const Case cases[] = {
        {DevelopTrigger::OnProgram, std::nullopt, std::nullopt, std::nullopt, {{500, 3000}}},
        {DevelopTrigger::OnProgram, std::nullopt, 45.0, 500.0, {{30500, 120000}}},
        {DevelopTrigger::OnProgram, std::nullopt, std::nullopt, 0.05, {{500, 200}}},
        {DevelopTrigger::Shown, std::nullopt, 1.2345, std::nullopt, {{100 + 1235, 3000}}},
        {DevelopTrigger::Replay, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {DevelopTrigger::Replay, 900, std::nullopt, std::nullopt, {{900, 3000}}},
        {DevelopTrigger::OnProgram, 900, std::nullopt, std::nullopt, {{900, 3000}}},  // later
        {DevelopTrigger::OnProgram, 300, std::nullopt, std::nullopt, {{500, 3000}}},  // earlier
    };
    for (const Case& c : cases) {
        EXPECT_EQ(develop_timing(c.trigger, 100, 500, c.replayed, c.delay, c.duration), c.timing);
    }
}

TEST(TextRevealState, TheTriggerSaysWhetherAChangeOrComingOnAirRestartsTheReveal) {
    const RevealComplete never = [](uint64_t, int64_t) { return false; };
    struct Case {
        RevealTrigger trigger;
        bool restarts_on_change;
        bool restarts_on_air;
    };
    for (const Case& c : {Case{RevealTrigger::Change, true, false}, Case{RevealTrigger::Show, false, true},
                          Case{RevealTrigger::Either, true, true}}) {
        TextRevealState state{"old", false, 0};
        update_text_reveal(state, "new", c.trigger, false, false, 1000, never);
        EXPECT_EQ(state.animating, c.restarts_on_change);
        TextRevealState shown{"same", false, 0};
        update_text_reveal(shown, "same", c.trigger, true, false, 2000, never);
        EXPECT_EQ(shown.animating, c.restarts_on_air);
        if (c.restarts_on_air) {
            EXPECT_EQ(shown.start_ms, 2000);
        }
    }
    // Held by a timed text: no reveal runs; complete: it stops.
    TextRevealState held{"a", true, 0};
    update_text_reveal(held, "b", RevealTrigger::Either, false, true, 1000, never);
    EXPECT_FALSE(held.animating);
    TextRevealState running{"abc", true, 1000};
    update_text_reveal(running, "abc", RevealTrigger::Either, false, false, 5000,
                       [](uint64_t characters, int64_t since) { return characters == 3 && since >= 4000; });
    EXPECT_FALSE(running.animating);
}

}  // namespace
}  // namespace tandra::render
