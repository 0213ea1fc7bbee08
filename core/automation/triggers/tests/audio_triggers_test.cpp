// Audio level triggers: crossing for a duration, the hysteresis band, back to normal, latching,
// readings that stop, and which rules make the thread read audio at all.

#include <vector>

#include "automation/triggers/tests/trigger_fixture.h"
#include "automation/triggers/trigger_matchers.h"

namespace tandra::testing {
namespace {

class AudioTriggers : public TriggerFixture {
  protected:
    void level(float db, uint64_t now_ms) {
        Sample s;
        s.audio = std::vector<AudioReading>{{other, -10, false}, {mic, db, true}};
        send(trigger_events::Sampled{s}, now_ms);
    }
    // Readings every 50 ms from `from` up to and including `to`.
    void hold(float db, uint64_t from, uint64_t to) {
        for (uint64_t t = from; t <= to; t += 50) {
            level(db, t);
        }
    }
    static TriggerAudioLevel above(bool back_to_normal = false) {
        TriggerAudioLevel a;
        a.direction = LevelDirection::above;
        a.threshold_db = -30;
        a.hysteresis_db = 3;
        a.duration_ms = 500;
        a.back_to_normal = back_to_normal;
        return a;
    }
    Uuid mic = new_id();
    Uuid other = new_id();
};

TEST_F(AudioTriggers, FiresOnceAfterTheDurationAndCancelsBelowTheBand) {
    const Uuid rule = add_rule(model, above());
    hold(-40, 0, 100);
    hold(-25, 150, 600);
    EXPECT_EQ(fired_for(rule), 0u);
    level(-25, 650);
    ASSERT_EQ(fired_for(rule), 1u) << "500 ms after the first reading above -30";
    const RuleFire& fire = firing.fired[0].fire;
    EXPECT_EQ(fire.because, "Audio level crossed");
    EXPECT_EQ(fire.fields, (TriggerFields{{"audio.db", "-25"},
                                          {"audio.source", uuid_text(mic)},
                                          {"trigger.value", "-25"}}));
    firing.cancelled.clear();
    hold(-31, 700, 1500);
    EXPECT_EQ(fired_for(rule), 1u);
    EXPECT_TRUE(firing.cancelled.empty()) << "-31 stays inside the band";
    level(-34, 1550);
    EXPECT_EQ(firing.cancelled, std::vector<Uuid>{rule});
}

TEST_F(AudioTriggers, BackToNormalRunsWhenTheLevelLeavesTheBand) {
    const Uuid rule = add_rule(model, above(true));
    hold(-40, 0, 100);
    hold(-25, 150, 650);
    EXPECT_EQ(fired_for(rule), 0u);
    EXPECT_EQ(firing.cancelled, std::vector<Uuid>{rule}) << "runs are cancelled on crossing";
    level(-32, 700);
    EXPECT_EQ(fired_for(rule), 0u);
    level(-33, 750);
    ASSERT_EQ(fired_for(rule), 1u);
    EXPECT_EQ(firing.fired[0].fire.because, "Audio back to normal");
}

TEST_F(AudioTriggers, ARuleSavedWhileCrossedWaitsForTheLevelToFallFirst) {
    const Uuid rule = add_rule(model, above());
    hold(-20, 0, 2000);
    EXPECT_EQ(fired_for(rule), 0u);
    level(-30, 2050);  // exactly the threshold is not crossed
    hold(-20, 2100, 2550);
    EXPECT_EQ(fired_for(rule), 0u);
    level(-20, 2600);
    EXPECT_EQ(fired_for(rule), 1u);
}

TEST_F(AudioTriggers, StoppedReadingsCancelAndRestartTheCount) {
    const Uuid rule = add_rule(model, above());
    hold(-40, 0, 100);
    hold(-25, 150, 400);
    firing.cancelled.clear();
    level(-25, 651);  // 251 ms without a reading
    EXPECT_EQ(firing.cancelled, std::vector<Uuid>{rule});
    hold(-25, 701, 1101);
    EXPECT_EQ(fired_for(rule), 0u) << "the duration counts from 651";
    level(-25, 1151);
    EXPECT_EQ(fired_for(rule), 1u);
}

TEST_F(AudioTriggers, MissingOrUnusableReadingsCancelTheRuleRuns) {
    TriggerAudioLevel elsewhere = above();
    elsewhere.source = new_id();
    const Uuid absent = add_rule(model, elsewhere);
    const Uuid mic_rule = add_rule(model, above());
    hold(-40, 0, 50);
    level(NAN, 100);
    level(INFINITY, 150);
    size_t absent_cancels = 0;
    size_t mic_cancels = 0;
    for (const Uuid& id : firing.cancelled) {
        absent_cancels += id == absent;
        mic_cancels += id == mic_rule;
    }
    EXPECT_EQ(absent_cancels, 4u) << "a source with no reading cancels at every sample";
    EXPECT_EQ(mic_cancels, 2u) << "NaN and plus infinity count as no reading";
    EXPECT_TRUE(firing.fired.empty());
}

TEST(AudioNeeds, LooksThroughAllAnyAndNot) {
    Condition audio{TestAudioLevel{}, false};
    Condition time{TestTimeWindow{}, false};
    TestAny any;
    any.conditions = {time, audio};
    TestNot negated;
    negated.condition = Condition{any, false};
    EXPECT_TRUE(test_needs_audio(negated));
    EXPECT_FALSE(test_needs_audio(TestAll{}));
    EXPECT_FALSE(test_needs_audio(TestAny{{time}}));
}

}  // namespace
}  // namespace tandra::testing
