// How far a layer has come on at a moment, the inverse of that curve, how a flip takes over from
// a running show or hide, and the frames of a pack effect.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "model/state/reveal_timing.h"

namespace tandra {
namespace {

LayerTransition transition(LayerEase ease, uint32_t duration_ms, uint32_t delay_ms = 0,
                           bool reverse = false, LayerEffect effect = LayerEffect::fade) {
    LayerTransition t;
    t.effect = effect;
    t.duration_ms = duration_ms;
    t.ease = ease;
    t.reverse = reverse;
    t.delay_ms = delay_ms;
    return t;
}

TEST(EffectiveLayerTransition, AMissingOrTimelessTransitionChangesTheLayerAtOnce) {
    LayerTransitions transitions;
    EXPECT_EQ(effective_layer_transition(transitions, true), nullptr);

    transitions.show = transition(LayerEase::linear, 0, 0);
    transitions.hide = transition(LayerEase::ease_in, 0, 500);
    EXPECT_EQ(effective_layer_transition(transitions, true), nullptr);
    ASSERT_NE(effective_layer_transition(transitions, false), nullptr);
    EXPECT_EQ(effective_layer_transition(transitions, false)->delay_ms, 500u);

    transitions.show = transition(LayerEase::linear, 1, 0);
    ASSERT_NE(effective_layer_transition(transitions, true), nullptr);
    EXPECT_EQ(effective_layer_transition(transitions, true)->ease, LayerEase::linear);
}

TEST(TransitionProgressAt, ShowsRiseHidesFallAndReverseMirrorsTheCurveInTime) {
    struct ProgressCase {
        const char* name;
        bool showing;
        LayerTransition t;
        int64_t now_ms;  // the reveal starts at 1000
        double presence;
    };
    const ProgressCase cases[] = {
        {"linear show, midpoint", true, transition(LayerEase::linear, 1000), 1500, 0.5},
        {"linear show reversed, midpoint", true, transition(LayerEase::linear, 1000, 0, true), 1500,
         0.5},
        {"linear hide, a quarter in", false, transition(LayerEase::linear, 1000), 1250, 0.75},
        {"ease_in show, midpoint", true, transition(LayerEase::ease_in, 1000), 1500, 0.125},
        {"ease_in show reversed, midpoint", true, transition(LayerEase::ease_in, 1000, 0, true),
         1500, 0.875},
        {"ease_in hide, midpoint", false, transition(LayerEase::ease_in, 1000), 1500, 0.875},
        {"ease_in hide reversed, midpoint", false, transition(LayerEase::ease_in, 1000, 0, true),
         1500, 0.125},
        {"ease_out show, midpoint", true, transition(LayerEase::ease_out, 1000), 1500, 0.875},
        {"ease_in_out show, a quarter in", true, transition(LayerEase::ease_in_out, 1000), 1250,
         0.0625},
        {"ease_in_out show, three quarters in", true, transition(LayerEase::ease_in_out, 1000),
         1750, 0.9375},
        {"toss ignores its ease", true,
         transition(LayerEase::ease_in, 1000, 0, false, LayerEffect::toss), 1250, 0.25},
        {"show waiting its delay", true, transition(LayerEase::linear, 1000, 500), 1499, 0},
        {"hide waiting its delay", false, transition(LayerEase::linear, 1000, 500), 1499, 1},
        {"reversed show waiting its delay", true, transition(LayerEase::ease_in, 1000, 500, true),
         1000, 0},
        {"reversed hide waiting its delay", false, transition(LayerEase::ease_in, 1000, 500, true),
         1000, 1},
        {"delayed show, a quarter in", true, transition(LayerEase::linear, 1000, 500), 1750, 0.25},
        {"show after its end", true, transition(LayerEase::ease_in_out, 1000), 9000, 1},
        {"hide after its end", false, transition(LayerEase::ease_in_out, 1000), 9000, 0},
        {"timeless show waiting its delay", true, transition(LayerEase::linear, 0, 500), 1499, 0},
        {"timeless show past its delay", true, transition(LayerEase::linear, 0, 500), 1500, 1},
        {"timeless hide waiting its delay", false, transition(LayerEase::linear, 0, 500), 1499, 1},
        {"timeless hide past its delay", false, transition(LayerEase::linear, 0, 500), 1500, 0},
        {"back show at its end", true, transition(LayerEase::back, 1000), 2000, 1},
        {"back hide at its start", false, transition(LayerEase::back, 1000), 1000, 1},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(transition_progress_at(Reveal{c.showing, 1000, c.t}, c.now_ms), c.presence);
    }
}

TEST(TransitionProgressAt, BackOvershootsPastTheEndItMovesTo) {
    const LayerTransition back = transition(LayerEase::back, 1000);
    // back(u) = 2.70158 u^3 - 1.70158 u^2 is below zero for small u.
    const double show_half = transition_progress_at(Reveal{true, 0, back}, 500);
    EXPECT_EQ(show_half, 1 - (2.70158 * (0.5 * 0.5 * 0.5) - 1.70158 * (0.5 * 0.5)));
    EXPECT_GT(show_half, 1);
    EXPECT_GT(transition_progress_at(Reveal{true, 0, back}, 800), 1);

    // A hide first rises above 1, then falls.
    const double hide_quarter = transition_progress_at(Reveal{false, 0, back}, 250);
    EXPECT_EQ(hide_quarter, 1 - (2.70158 * (0.25 * 0.25 * 0.25) - 1.70158 * (0.25 * 0.25)));
    EXPECT_GT(hide_quarter, 1);
    EXPECT_LT(transition_progress_at(Reveal{false, 0, back}, 900), 0.5);

    // back(1) is one unit short of 1 in binary, so a show starts and a hide ends that far
    // above 0.
    EXPECT_EQ(transition_progress_at(Reveal{true, 0, back}, 0), 1 - (2.70158 - 1.70158));
    EXPECT_EQ(transition_progress_at(Reveal{false, 0, back}, 1000), 1 - (2.70158 - 1.70158));

    // The curve is shaped for the direction played, so reversing leaves it as it is.
    const LayerTransition reversed = transition(LayerEase::back, 1000, 0, true);
    for (int64_t now : {0, 250, 500, 750, 1000}) {
        EXPECT_EQ(transition_progress_at(Reveal{true, 0, reversed}, now),
                  transition_progress_at(Reveal{true, 0, back}, now));
        EXPECT_EQ(transition_progress_at(Reveal{false, 0, reversed}, now),
                  transition_progress_at(Reveal{false, 0, back}, now));
    }
}

TEST(TransitionProgressAt, ExtremeTimesNeitherOverflowNorLeaveTheRange) {
    constexpr int64_t min = std::numeric_limits<int64_t>::min();
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    const LayerTransition slow = transition(LayerEase::linear, 4294967295u, 4294967295u);
    EXPECT_EQ(transition_progress_at(Reveal{true, max, slow}, max), 0);
    EXPECT_EQ(transition_progress_at(Reveal{true, min, slow}, max), 1);
    EXPECT_EQ(reveal_end_ms(Reveal{true, max - 5, slow}), max);
    EXPECT_EQ(reveal_end_ms(Reveal{true, 100, slow}), 100 + 2 * int64_t{4294967295});
}

TEST(TransitionTimeForProgress, FindsTheFractionInFortyHalvings) {
    const LayerTransition linear = transition(LayerEase::linear, 1000);
    // The first midpoint meets the target; every later one falls short on the same side.
    EXPECT_EQ(transition_time_for_progress(linear, true, 0.5), 0.5 - 0x1p-41);
    EXPECT_EQ(transition_time_for_progress(linear, false, 0.5), 0.5 + 0x1p-41);
    EXPECT_EQ(transition_time_for_progress(linear, true, 0), 0x1p-41);
    EXPECT_EQ(transition_time_for_progress(linear, true, -3), 0x1p-41);
    EXPECT_EQ(transition_time_for_progress(linear, true, 7), 1 - 0x1p-41);
    EXPECT_EQ(transition_time_for_progress(linear, false, 1), 0x1p-41);

    EXPECT_NEAR(transition_time_for_progress(transition(LayerEase::ease_in, 1000), true, 0.125),
                0.5, 1e-12);
    EXPECT_NEAR(
        transition_time_for_progress(transition(LayerEase::ease_in, 1000, 0, true), true, 0.875),
        0.5, 1e-12);
    EXPECT_NEAR(
        transition_time_for_progress(transition(LayerEase::ease_in_out, 1000), false, 0.9375), 0.25,
        1e-12);
    // An ease_out hide reads (1 - x)^3.
    EXPECT_NEAR(transition_time_for_progress(transition(LayerEase::ease_out, 1000), false, 0.3),
                1 - std::cbrt(0.3), 1e-12);
}

TEST(StartReveal, AFreshShowOrHideWaitsItsDelayFromNow) {
    const LayerTransition t = transition(LayerEase::linear, 1000, 300);
    EXPECT_EQ(start_reveal(true, t, std::nullopt, 5000), (Reveal{true, 5000, t}));

    // A previous reveal that has ended takes no part.
    const Reveal ended{false, 0, transition(LayerEase::linear, 1000, 200)};
    EXPECT_EQ(start_reveal(true, t, ended, 1200), (Reveal{true, 1200, t}));
}

TEST(StartReveal, AnInterruptingHideStartsAtOnceWhereItShowsTheLayerAsMuch) {
    // A linear show from 0 stands at presence 0.3 at 300 ms.
    const Reveal show{true, 0, transition(LayerEase::linear, 1000)};
    const LayerTransition hide = transition(LayerEase::linear, 1000, 400);
    const Reveal taken = start_reveal(false, hide, show, 300);
    // 0.7 of the hide's second is skipped, and its delay with it.
    EXPECT_EQ(taken, (Reveal{false, 300 - 400 - 700, hide}));
    EXPECT_NEAR(transition_progress_at(taken, 300), 0.3, 1e-12);

    const LayerTransition eased_hide = transition(LayerEase::ease_in_out, 2000, 400);
    const Reveal eased = start_reveal(false, eased_hide, show, 300);
    const double c = transition_time_for_progress(eased_hide, false, 0.3);
    EXPECT_EQ(eased.started_ms, 300 - 400 - std::llround(2000 * c));
    EXPECT_NEAR(transition_progress_at(eased, 300), 0.3, 0.002);
}

TEST(StartReveal, ATinyCatchUpCountsAsNoneAndKeepsTheDelay) {
    // A long hide a millisecond before its end: presence 5e-8, so the show would skip less than
    // a millionth of its length.
    const Reveal hide{false, 0, transition(LayerEase::linear, 20000000)};
    const LayerTransition show = transition(LayerEase::linear, 1000, 300);
    EXPECT_EQ(start_reveal(true, show, hide, 19999999), (Reveal{true, 19999999, show}));
}

TEST(StartReveal, TheStartSaturatesAtTheOldestTime) {
    constexpr int64_t min = std::numeric_limits<int64_t>::min();
    const Reveal show{true, min, transition(LayerEase::linear, 100)};
    const LayerTransition hide = transition(LayerEase::linear, 1000, 50);
    EXPECT_EQ(start_reveal(false, hide, show, min + 10).started_ms, min);
}

TEST(RevealForFlip, TakesTheNewDirectionsTransitionOrClearsTheReveal) {
    LayerTransitions transitions;
    transitions.show = transition(LayerEase::linear, 1000, 100);
    transitions.hide = transition(LayerEase::linear, 1000);
    const std::optional<Reveal> none;

    EXPECT_EQ(reveal_for_flip(LayerTransitions{}, true, none, 50), std::nullopt);
    EXPECT_EQ(reveal_for_flip(transitions, true, none, 50), (Reveal{true, 50, *transitions.show}));

    // A show 49 ms after a hide began plays from its beginning, with its delay.
    const std::optional<Reveal> hiding = Reveal{false, 1000, *transitions.hide};
    EXPECT_EQ(reveal_for_flip(transitions, true, hiding, 1049),
              (Reveal{true, 1049, *transitions.show}));
    // At 50 ms it takes over: presence 0.95 at once.
    EXPECT_EQ(reveal_for_flip(transitions, true, hiding, 1050),
              (Reveal{true, 1050 - 100 - 950, *transitions.show}));

    // A hide taking over from a show is never restarted.
    const std::optional<Reveal> showing = Reveal{true, 1000, *transitions.show};
    EXPECT_EQ(reveal_for_flip(transitions, false, showing, 1110),
              (Reveal{false, 1110 - 990, *transitions.hide}));

    LayerTransitions no_hide = transitions;
    no_hide.hide.reset();
    EXPECT_EQ(reveal_for_flip(no_hide, false, showing, 1110), std::nullopt);
}

TEST(PackFrameAt, ThePacksOwnProgressAlwaysRunsFromZeroToOne) {
    LayerTransition pack = transition(LayerEase::linear, 1000, 0, false, LayerEffect::pack);
    EXPECT_EQ(pack_frame_at(pack, true, 0.5), std::nullopt);
    pack.pack = PackChoice{"angular", {}};

    struct FrameCase {
        bool showing;
        bool reverse;
        double presence;
        bool leaving;
        double amount;
    };
    static const FrameCase cases[] = {
        {true, false, 0.25, false, 0.25}, {false, false, 0.25, true, 0.75},
        {true, true, 0.25, true, 0.75},   {false, true, 0.25, false, 0.25},
        {true, false, 1.5, false, 1},     {false, false, -0.5, true, 1},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.showing << c.reverse << c.presence);
        pack.reverse = c.reverse;
        EXPECT_EQ(pack_frame_at(pack, c.showing, c.presence),
                  (PackFrame{*pack.pack, c.leaving, c.amount}));
    }

    LayerTransition fade_with_choice = transition(LayerEase::linear, 1000);
    fade_with_choice.pack = PackChoice{"angular", {}};
    EXPECT_EQ(pack_frame_at(fade_with_choice, true, 0.5), std::nullopt);
}

}  // namespace
}  // namespace tandra
