#include <gtest/gtest.h>

#include <vector>

#include "render/passes/transitions/running_transition.h"
#include "render/passes/transitions/transition_mix_block.h"

namespace tandra::render {
namespace {

RunningTransition fade(uint32_t length_ms, int64_t start_ms) {
    RunningTransition t;
    t.length_ms = length_ms;
    t.start_ms = start_ms;
    t.from = Uuid{{1}};
    t.to = Uuid{{2}};
    return t;
}

StingerPlayback playing(double length_ms, SwitchPoint point, double fps, bool hold) {
    StingerPlayback s;
    s.state = StingerState::Playing;
    s.video_start_ms = 1000;
    s.length_known = true;
    s.video_length_ms = length_ms;
    s.path = "sting.webm";
    s.point = point;
    s.video_fps = fps;
    s.hold = hold;
    return s;
}

TEST(RunningTransition, ProgressRunsByLengthOrByThePlayingStingersVideo) {
    struct Case {
        uint32_t length_ms;
        std::optional<StingerPlayback> stinger;
        int64_t now_ms;
        double progress;
    };
    StingerPlayback opening = playing(1000, {}, 30, false);
    opening.state = StingerState::Opening;
    StingerPlayback unknown = playing(1000, {}, 30, false);
    unknown.length_known = false;
    const Case cases[] = {
        {500, std::nullopt, 1250, 0.5},
        {500, std::nullopt, 900, 0},
        {500, std::nullopt, 9000, 1},
        {0, std::nullopt, 1000, 0},
        {0, std::nullopt, 1001, 1},  // a length of 0 counts as 1 ms
        {500, playing(2000, {}, 30, false), 1500, 0.25},
        {500, opening, 1500, 0},
        {500, unknown, 1500, 0},
        {500, playing(0, {}, 30, false), 1500, 0},
    };
    for (const Case& c : cases) {
        RunningTransition t = fade(c.length_ms, 1000);
        if (c.stinger) {
            t.stinger = *c.stinger;
        }
        EXPECT_DOUBLE_EQ(running_transition_progress(t, c.now_ms), c.progress) << c.now_ms;
    }
}

TEST(RunningTransition, TheSwitchPointAndWhichPicturesAreDrawn) {
    struct Case {
        const char* what;
        std::optional<StingerPlayback> stinger;
        int64_t now_ms;
        double fraction;
        NeededPictures needed;
    };
    StingerPlayback matte_playing = playing(1000, {false, 500}, 30, false);
    matte_playing.matte = TrackMatte{};
    StingerPlayback matte_opening = matte_playing;
    matte_opening.state = StingerState::Opening;
    const Case cases[] = {
        {"no stinger", std::nullopt, 1500, 0.5, {true, true}},
        {"matte playing", matte_playing, 1200, 0.5, {true, true}},
        {"matte opening", matte_opening, 1200, 0.5, {true, false}},
        // 30 frames at a rate of 0 count as 30 a second: the point is the video's end.
        {"hold before", playing(1000, {true, 30}, 0, true), 1999, 1, {true, false}},
        {"hold past", playing(1000, {true, 30}, 0, true), 2000, 1, {false, true}},
        {"hold, 250 ms point", playing(1000, {false, 250}, 30, true), 1250, 0.25, {false, true}},
        {"video of length 0", playing(0, {false, 0}, 30, true), 5000, 1, {true, false}},
        {"no hold", playing(1000, {false, 900}, 30, false), 1000, 0.9, {false, true}},
    };
    for (const Case& c : cases) {
        RunningTransition t = fade(300, 1000);
        if (c.stinger) {
            t.stinger = *c.stinger;
            t.kind.name = "stinger";
        }
        EXPECT_DOUBLE_EQ(transition_switch_fraction(t), c.fraction) << c.what;
        EXPECT_EQ(needed_pictures(t, c.now_ms), c.needed) << c.what;
    }
}

TEST(RunningTransition, TheMixBlockCarriesModeProgressAndSwap) {
    struct Case {
        const char* kind;
        bool reverse;
        MixKind mode;
        float progress;
        bool swapped;
    };
    const Case cases[] = {
        {"fade", false, MixKind::Fade, 0.25f, false},
        {"fade", true, MixKind::Fade, 0.75f, true},
        {"cut", true, MixKind::Cut, 0.25f, false},
        {"move", true, MixKind::Fade, 0.25f, false},
        {"fade_to_color", false, MixKind::FadeThroughColor, 0.25f, false},
        {"luma_wipe", false, MixKind::LumaWipe, 0.25f, false},
        {"zoom", false, MixKind::Fade, 0.25f, false},
    };
    for (const Case& c : cases) {
        RunningTransition t = fade(400, 1000);
        t.kind.name = c.kind;
        t.reverse = c.reverse;
        t.kind.color = {1, 1, 1, 0.5f};
        const MixBlock block = transition_mix_block(t, 1100, 2.0);
        EXPECT_EQ(block.mix.a[0], static_cast<float>(c.mode)) << c.kind;
        EXPECT_FLOAT_EQ(block.mix.a[1], c.progress) << c.kind;
        EXPECT_EQ(block.swapped, c.swapped) << c.kind;
        EXPECT_EQ(block.mix.c[0], 2.0f) << c.kind;
        if (c.mode == MixKind::FadeThroughColor) {
            EXPECT_EQ(block.mix.color, (std::array<float, 4>{0.5f, 0.5f, 0.5f, 0.5f}));
        }
        if (c.mode == MixKind::LumaWipe) {
            EXPECT_EQ(block.mix.b[3], 1.0f);  // the first built-in pattern
            t.kind.wipe_image = "wipe.png";
            EXPECT_EQ(transition_mix_block(t, 1100, 2.0).mix.b[3], 0.0f);  // the picture's luma
        }
    }
    RunningTransition matte = fade(400, 1000);
    matte.kind.name = "stinger";
    matte.stinger = playing(1000, {false, 500}, 30, false);
    matte.stinger.matte = TrackMatte{};
    MixBlock block = transition_mix_block(matte, 1600, 1.0);
    EXPECT_EQ(block.mix.a[0], static_cast<float>(MixKind::TrackMatte));
    cut_at_switch(block, matte, 1600);
    EXPECT_EQ(block.mix.a[0], static_cast<float>(MixKind::Cut));
    EXPECT_EQ(block.mix.a[1], 1.0f);
    cut_at_switch(block, matte, 1400);
    EXPECT_EQ(block.mix.a[1], 0.0f);
}

TEST(RunningTransition, WhenAStingerSwitchesScenesAndHoldsTheOutgoingOne) {
    // A 1000 ms video from 1000 ms switching at 500 ms.
    const StingerPlayback held = playing(1000, SwitchPoint{false, 500}, 30, true);
    StingerPlayback waiting = held;
    waiting.state = StingerState::Opening;
    StingerPlayback unknown = held;
    unknown.length_known = false;
    StingerPlayback free_running = held;
    free_running.hold = false;
    StingerPlayback matted = held;
    matted.matte = TrackMatte{MatteKind::Stacked, "", false};
    StingerPlayback matte_waiting = matted;
    matte_waiting.state = StingerState::Opening;
    struct Case {
        const char* what;
        std::optional<StingerPlayback> stinger;
        int64_t now_ms;
        bool switched;
        bool holds;
    };
    const Case cases[] = {
        {"timed", std::nullopt, 1100, true, true},
        {"held before its point", held, 1400, false, true},
        {"held at its point", held, 1500, true, false},
        {"held while waiting", waiting, 1500, false, true},
        {"held with its length unknown", unknown, 1500, false, true},
        {"without hold", free_running, 1100, true, false},
        {"under a matte once playing", matted, 1100, true, true},
        {"under a matte while waiting", matte_waiting, 1100, false, true},
    };
    for (const Case& c : cases) {
        RunningTransition t = fade(300, 1000);
        if (c.stinger) {
            t.kind.name = "stinger";
            t.stinger = *c.stinger;
        }
        EXPECT_EQ(stinger_switched(t, c.now_ms), c.switched) << c.what;
        EXPECT_EQ(stinger_holds_outgoing(t, c.now_ms), c.holds) << c.what;
    }
}

}  // namespace
}  // namespace tandra::render
