// source_stopped triggers over picture statistics the test fills on a clock of its own.

#include <gtest/gtest.h>

#include "automation/triggers/stopped_sources.h"
#include "automation/triggers/tests/recording_firing.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::testing {
namespace {

class StoppedSources : public ::testing::Test {
  protected:
    void SetUp() override { camera = add_source(model, "Camera", "tandra.video_capture"); }
    Uuid watch(uint32_t after_ms, bool frozen = false) {
        return add_rule(model, TriggerSourceStopped{camera, after_ms, frozen});
    }
    // Pictures every 50 ms over [from, to); each a new picture unless `same`.
    void pictures_between(uint64_t from, uint64_t to, bool same = false) {
        for (uint64_t t = from; t < to; t += 50) {
            pictures.note_picture(camera, t, same ? 7 : t);
        }
    }
    // Rounds every 100 ms over [from, to].
    void rounds(uint64_t from, uint64_t to) {
        for (uint64_t t = from; t <= to; t += 100) {
            watcher.round(model, pictures, t, firing);
        }
    }
    ModelState model = new_collection(1920, 1080, 30, "Scene");
    Uuid camera;
    PictureStatistics pictures;
    RecordingFiring firing;
    StoppedSourceWatch watcher;
};

TEST_F(StoppedSources, FiresOnceAfterTheSilenceAndPutsBackAfterASteadySecond) {
    const Uuid rule = watch(3000);
    rounds(0, 0);
    pictures_between(0, 1000);
    rounds(100, 3900);
    EXPECT_TRUE(firing.fired.empty()) << "the last picture came at 950";
    rounds(4000, 6000);
    ASSERT_EQ(firing.fired.size(), 1u);
    EXPECT_EQ(firing.fired[0].fire.because, "Camera sent no new picture for 3 s");
    EXPECT_EQ(firing.fired[0].fire.fields,
              (TriggerFields{{"trigger.seconds", "3"}, {"trigger.source", "Camera"}}));
    EXPECT_EQ(firing.put_backs,
              (std::vector<std::pair<Uuid, std::string>>{
                  {rule, "Camera is sending pictures again: put back"}}));

    pictures_between(6000, 6800);  // 800 ms of pictures, then silence again
    rounds(6100, 6800);
    EXPECT_TRUE(firing.put_back.empty());
    pictures_between(7000, 8200);
    for (uint64_t t = 7100; t <= 8100; t += 100) {
        watcher.round(model, pictures, t, firing);
    }
    EXPECT_EQ(firing.put_back, std::vector<Uuid>{rule});
}

TEST_F(StoppedSources, ASourceThatNeverSentAPictureNeverFires) {
    watch(1000);
    pictures_between(0, 500);  // before the rule's watch began
    rounds(600, 600);
    rounds(700, 5000);
    EXPECT_TRUE(firing.fired.empty());
}

TEST_F(StoppedSources, AFrozenPictureCountsAsStopped) {
    watch(2500, true);
    rounds(0, 0);
    pictures_between(0, 4000, true);
    rounds(100, 3900);
    ASSERT_EQ(firing.becauses(),
              std::vector<std::string>{"Camera sent no new picture for 2.5 s"});
    EXPECT_EQ(firing.fired[0].fire.fields.at("trigger.seconds"), "2.5");
}

TEST_F(StoppedSources, DisablingAFiredRulePutsItBackAndTheLastRuleClearsTheStatistics) {
    const Uuid rule = watch(1000);
    rounds(0, 0);
    pictures_between(0, 200);
    rounds(100, 1500);
    ASSERT_EQ(firing.fired.size(), 1u);
    edit_rule(model, rule, [](Rule& r) { r.enabled = false; });
    EXPECT_FALSE(watcher.round(model, pictures, 1600, firing));
    EXPECT_EQ(firing.put_back, std::vector<Uuid>{rule});
    EXPECT_TRUE(pictures.copy().empty());
}

TEST(StoppedText, WritesWholeSecondsOrOneDecimal) {
    EXPECT_EQ(stopped_for_text(3000), "for 3 s");
    EXPECT_EQ(stopped_for_text(2500), "for 2.5 s");
    EXPECT_EQ(stopped_for_text(60000), "for 60 s");
}

}  // namespace
}  // namespace tandra::testing
