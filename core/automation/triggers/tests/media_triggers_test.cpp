// media_reached triggers over a host double whose playback the test moves by hand.

#include <gtest/gtest.h>

#include <map>

#include "automation/triggers/media_triggers.h"
#include "automation/triggers/tests/recording_firing.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::testing {
namespace {

class PlaybackHost : public MediaStatusHost {
  public:
    std::optional<MediaSample> media_status(const Uuid& source) override {
        asked = true;
        const auto found = playback.find(source);
        return found == playback.end() ? std::nullopt : std::optional(found->second);
    }
    std::map<Uuid, MediaSample> playback;
    bool asked = false;
};

MediaSample playing(double position, double length = 60, double speed = 1) {
    MediaSample s;
    s.length = length;
    s.position = position;
    s.speed = speed;
    s.playing = true;
    s.on_air = true;
    return s;
}

class MediaTriggers : public ::testing::Test {
  protected:
    void SetUp() override { video = add_source(model, "Intro", "tandra.media"); }
    Uuid watch(MediaPoint point) { return add_rule(model, TriggerMediaReached{video, point}); }
    void at(MediaSample sample) {
        host.playback[video] = sample;
        watcher.pass(model, &host, firing);
    }
    ModelState model = new_collection(1920, 1080, 30, "Scene");
    Uuid video;
    PlaybackHost host;
    RecordingFiring firing;
    MediaTriggerWatch watcher;
};

TEST_F(MediaTriggers, FiresOnEachRisingEdgeOfAPercentPoint) {
    watch(MediaPercent{50});
    at(playing(29.9));
    at(playing(30 - 0.0000005));
    ASSERT_EQ(firing.becauses(), std::vector<std::string>{"Intro played 50%"});
    at(playing(45));
    at(playing(10));  // a seek back
    at(playing(31));
    EXPECT_EQ(firing.fired.size(), 2u);
}

TEST_F(MediaTriggers, SecondsLeftFollowThePlaybackRate) {
    watch(MediaSecondsLeft{10});
    at(playing(30, 60, 2));  // 15 s left at double speed
    at(playing(40, 60, 2));  // 10 s left
    EXPECT_EQ(firing.becauses(), std::vector<std::string>{"Intro had 10 s left"});
    firing.clear();
    at(playing(0, 60, 0));   // a rate of 0 counts as 1
    at(playing(50, 60, -3));
    EXPECT_EQ(firing.fired.size(), 1u);
}

TEST_F(MediaTriggers, ReachesNothingWhilePausedOrOffAirButEveryPointAtTheEnd) {
    watch(MediaPercent{12.5});
    MediaSample paused = playing(5);
    paused.playing = false;
    at(paused);
    paused.position = 50;
    at(paused);
    MediaSample hidden = playing(50);
    hidden.on_air = false;
    at(hidden);
    EXPECT_TRUE(firing.fired.empty());
    MediaSample ended = paused;
    ended.ended = true;
    at(ended);
    EXPECT_EQ(firing.becauses(), std::vector<std::string>{"Intro played 12.5%"});
}

TEST_F(MediaTriggers, FinishedFiresWhenAPlayCompletes) {
    watch(MediaFinished{});
    at(playing(59));
    MediaSample looped = playing(1);
    looped.passes = 1;
    at(looped);
    EXPECT_EQ(firing.becauses(), std::vector<std::string>{"Intro finished"});
}

TEST_F(MediaTriggers, AnEditedPointIsLearntWithoutFiring) {
    const Uuid rule = watch(MediaPercent{50});
    at(playing(20));
    edit_rule(model, rule, [](Rule& r) {
        std::get<TriggerMediaReached>(r.trigger).point = MediaPercent{60};
    });
    at(playing(56));
    edit_rule(model, rule, [](Rule& r) {
        std::get<TriggerMediaReached>(r.trigger).point = MediaPercent{55};
    });
    at(playing(57));
    EXPECT_TRUE(firing.fired.empty());
    EXPECT_FALSE(watcher.pass(ModelState{}, &host, firing));
}

TEST_F(MediaTriggers, AFirstPassThatFindsThePointReachedDoesNotFire) {
    watch(MediaPercent{50});
    at(playing(40));
    EXPECT_TRUE(firing.fired.empty());
    MediaTriggerWatch fresh;
    host.asked = false;
    EXPECT_FALSE(fresh.pass(new_collection(1920, 1080, 30, "Scene"), &host, firing));
    EXPECT_FALSE(host.asked) << "no watched rule, no question";
}

}  // namespace
}  // namespace tandra::testing
