#include <gtest/gtest.h>

#include <string>

#include "render/passes/transitions/transition_easing.h"
#include "render/passes/transitions/transition_mix_block.h"

namespace tandra::render {
namespace {

RunningTransition timed(std::string kind, uint32_t length_ms) {
    RunningTransition t;
    t.kind.name = std::move(kind);
    t.length_ms = length_ms;
    t.start_ms = 10'000;
    t.from = Uuid{{1}};
    t.to = Uuid{{2}};
    return t;
}

TEST(TransitionEasing, EveryCurveAndModeHasItsOwnByteAndZeroIsTheKindsOwn) {
    for (int curve = 0; curve <= static_cast<int>(Curve::back); ++curve) {
        for (int mode = 0; mode <= static_cast<int>(EaseMode::in_out); ++mode) {
            const Easing easing{static_cast<Curve>(curve), static_cast<EaseMode>(mode)};
            const uint8_t byte = transition_easing_byte(easing);
            EXPECT_NE(byte, 0);
            EXPECT_EQ(transition_easing_of(byte), easing);
        }
    }
    EXPECT_FALSE(transition_easing_of(0));
    EXPECT_FALSE(transition_easing_of(transition_easing_byte({Curve::back, EaseMode::in_out}) + 1));
}

TEST(TransitionEasing, ProgressIsEasedByTheTransitionOrItsKindAndReversedWhereTheKindAllows) {
    struct Case {
        const char* kind;
        std::optional<Easing> easing;
        std::optional<Easing> glide;
        bool reverse;
        double at;  // of the length
        EasedProgress expected;
    };
    const Easing quadratic_in{Curve::quadratic, EaseMode::in};
    const Easing cubic_in{Curve::cubic, EaseMode::in};
    const Case cases[] = {
        {"fade", {}, {}, false, 0.25, {false, 0.25}},
        {"fade", {}, {}, true, 0.25, {true, 0.75}},       // a reversed fade runs from 1 to 0
        {"slide", {}, {}, false, 0.25, {false, 0.0625}},  // cubic in and out: ½·(2x)³
        {"swipe", {}, {}, true, 0.25, {true, 0.9375}},
        {"effect", {}, {}, false, 0.75, {false, 0.9375}},  // 1 − ½·(2 − 2x)³
        {"shader", {}, {}, false, 0.5, {false, 0.5}},
        {"luma_wipe", {}, {}, false, 0.3, {false, 0.3}},
        {"fade", quadratic_in, {}, false, 0.5, {false, 0.25}},
        {"slide", quadratic_in, {}, false, 0.5, {false, 0.25}},  // its own easing wins
        {"cut", {}, {}, true, 0.25, {false, 0.25}},
        {"move", {}, cubic_in, true, 0.5, {false, 0.125}},  // by its glide, never reversed
        {"move", {}, {}, false, 0.25, {false, 0.25}},
        {"layer_by_layer", {}, {}, true, 0.25, {false, 0.25}},
        {"fade", {}, {}, false, 2.0, {false, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " at " << c.at);
        RunningTransition t = timed(c.kind, 400);
        t.reverse = c.reverse;
        t.easing = c.easing ? transition_easing_byte(*c.easing) : 0;
        t.kind.glide_easing = c.glide ? transition_easing_byte(*c.glide) : 0;
        const EasedProgress got =
            eased_transition_progress(t, t.start_ms + static_cast<int64_t>(c.at * 400));
        EXPECT_EQ(got.reversed, c.expected.reversed);
        EXPECT_NEAR(got.progress, c.expected.progress, 1e-12);
    }
    // A length of 0 is over one millisecond after the start.
    EXPECT_EQ(eased_transition_progress(timed("fade", 0), 10'001).progress, 1.0);
    // A stinger's video progress is not eased.
    RunningTransition sting = timed("stinger", 0);
    sting.easing = transition_easing_byte({Curve::cubic, EaseMode::in});
    sting.stinger = {StingerState::Playing, 20'000, true, 1000, "s.webm", {}, {}, false, 30};
    EXPECT_NEAR(eased_transition_progress(sting, 20'500).progress, 0.5, 1e-12);
}

TEST(TransitionEasing, TheMixBlockCarriesDirectionsSwipeInSwitchPointAndTheStingersCut) {
    struct Case {
        const char* kind;
        uint8_t direction;
        bool swipe_in;
        MixKind mode;
        std::array<float, 3> b;
    };
    const Case cases[] = {
        {"slide", 0, false, MixKind::Slide, {-1, 0, 0}},
        {"slide", 1, false, MixKind::Slide, {1, 0, 0}},
        {"slide", 2, true, MixKind::Slide, {0, -1, 0}},  // swipe-in is the swipe's alone
        {"swipe", 3, true, MixKind::Swipe, {0, 1, 1}},
        {"swipe", 9, false, MixKind::Swipe, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " " << int(c.direction));
        RunningTransition t = timed(c.kind, 400);
        t.kind.direction = c.direction;
        t.kind.swipe_in = c.swipe_in;
        const MixBlock block = transition_mix_block(t, 10'100, 1.0);
        EXPECT_EQ(block.mix.a[0], static_cast<float>(c.mode));
        EXPECT_FLOAT_EQ(block.mix.a[1], 0.0625f);
        EXPECT_EQ((std::array<float, 3>{block.mix.b[0], block.mix.b[1], block.mix.b[2]}), c.b);
    }
    RunningTransition colour = timed("fade_to_color", 400);
    colour.kind.switch_point = 0.3f;
    EXPECT_FLOAT_EQ(transition_mix_block(colour, 10'100, 1.0).mix.c[1], 0.3f);
    EXPECT_FLOAT_EQ(transition_mix_block(timed("fade", 400), 10'100, 1.0).mix.c[1], 0.5f);

    struct Sting {
        bool hold;
        int64_t now;
        float progress;
    };
    const Sting stings[] = {{false, 20'100, 1}, {true, 20'100, 0}, {true, 20'600, 1}};
    for (const Sting& s : stings) {
        RunningTransition t = timed("stinger", 0);
        t.stinger = {StingerState::Playing, 20'000, true, 1000, "s.webm", {},
                     {false, 500},          s.hold, 30};
        const MixBlock block = transition_mix_block(t, s.now, 1.0);
        EXPECT_EQ(block.mix.a[0], static_cast<float>(MixKind::Cut));
        EXPECT_EQ(block.mix.a[1], s.progress) << s.hold << " " << s.now;
    }
}

}  // namespace
}  // namespace tandra::render
