#include "clock/transition_publication.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "clock_fakes.h"
#include "clock/program_frame_step.h"

namespace tandra::clock {
namespace {

using testing::ClockRig;

ListedTransition fade(uint8_t canvas, uint8_t to, double progress) {
    return ListedTransition{"Fade", "fade", Uuid{{canvas}}, Uuid{{9}}, Uuid{{to}}, progress, 300};
}

struct Publication {
    ClockRig rig;
    AnimationSignals signals;
    int wakes = 0;
    Publication() {
        rig.shared.animation = &signals;
        *rig.shared.remote_wake.lenient() = [this] { ++wakes; };
    }
    // One program frame drawn with the renderer listing `running` and `note`.
    void frame(std::vector<ListedTransition> running, std::optional<std::string> note = {},
               bool media = false) {
        rig.renderer->listing = {{std::move(running), std::move(note)}, media};
        const TickSnapshot snapshot = rig.feed->snapshot;
        ASSERT_TRUE(draw_program_frame(rig.shared, rig.clock, snapshot, 0, 64, 36));
    }
};

TEST(TransitionPublication, StartAndEndWakeTheRemoteControlAndProgressAloneDoesNot) {
    Publication p;
    p.frame({});
    EXPECT_EQ(p.wakes, 0);
    EXPECT_FALSE(p.signals.transition_running);
    EXPECT_TRUE(p.rig.shared.transitions.strict()->running.empty());

    p.frame({fade(1, 2, 0.2)});
    EXPECT_EQ(p.wakes, 1);  // started
    EXPECT_TRUE(p.signals.transition_running);
    p.frame({fade(1, 2, 0.6)});
    EXPECT_EQ(p.wakes, 1);  // only further along
    EXPECT_DOUBLE_EQ(p.rig.shared.transitions.strict()->running.at(0).progress, 0.6);
    p.frame({fade(1, 3, 0.6)});
    EXPECT_EQ(p.wakes, 2);  // another scene brought in
    p.frame({});
    EXPECT_EQ(p.wakes, 3);  // ended
    EXPECT_FALSE(p.signals.transition_running);
}

TEST(TransitionPublication, ANoteChangeAloneWakesTheRemoteControl) {
    struct Step {
        std::optional<std::string> note;
        int wakes;  // in all, after the frame
    };
    const std::vector<Step> steps = {
        {std::nullopt, 1},  // the transition's start
        {"waiting for the stinger", 2},
        {"waiting for the stinger", 2},
        {"stinger playing", 3},
        {std::nullopt, 4},
        {"", 5},  // an empty note is a note
        {"", 5},
    };
    Publication p;
    for (const Step& step : steps) {
        p.frame({fade(1, 2, 0.5)}, step.note);
        EXPECT_EQ(p.wakes, step.wakes) << step.note.value_or("(none)");
    }
}

TEST(TransitionPublication, TheMediaSignalFollowsTheRenderer) {
    Publication p;
    p.frame({fade(1, 2, 0.1)}, std::nullopt, true);
    EXPECT_TRUE(p.signals.transition_media_playing);
    p.frame({}, std::nullopt, false);
    EXPECT_FALSE(p.signals.transition_media_playing);
}

TEST(TransitionPublication, AFailedDrawingPublishesNothing) {
    Publication p;
    p.rig.renderer->failure = "device lost";
    p.rig.renderer->listing = {{{fade(1, 2, 0.1)}, std::nullopt}, true};
    EXPECT_FALSE(draw_program_frame(p.rig.shared, p.rig.clock, p.rig.feed->snapshot, 0, 64, 36));
    EXPECT_FALSE(p.signals.transition_running);
    EXPECT_EQ(p.wakes, 0);
}

}  // namespace
}  // namespace tandra::clock
