// Recording, destination state and output health triggers, from events and from samples.

#include <string>
#include <vector>

#include "automation/triggers/tests/trigger_fixture.h"

namespace tandra::testing {
namespace {

TriggerOutputState on(OutputEvent event) {
    TriggerOutputState t;
    t.event = event;
    return t;
}

OutputReading reading(std::string name, OutputEvent state, uint64_t dropped = 0,
                      uint64_t bytes = 0) {
    OutputReading r;
    r.name = std::move(name);
    r.state = state;
    r.dropped = dropped;
    r.bytes = bytes;
    return r;
}

trigger_events::Sampled outputs(std::vector<OutputReading> readings) {
    Sample s;
    s.outputs = std::move(readings);
    return {std::move(s)};
}

class OutputTriggers : public TriggerFixture {};

TEST_F(OutputTriggers, SampledStatesFireOnChangesAfterTheFirstReading) {
    const Uuid live = add_rule(model, on(OutputEvent::live));
    const Uuid recovered = add_rule(model, on(OutputEvent::recovered));
    const Uuid stopped = add_rule(model, on(OutputEvent::stopped));
    send(outputs({reading("a", OutputEvent::live)}), 0);
    EXPECT_TRUE(firing.fired.empty()) << "the first sample only learns the states";

    send(outputs({reading("a", OutputEvent::reconnecting), reading("b", OutputEvent::connecting)}),
         1000);
    send(outputs({reading("a", OutputEvent::live), reading("b", OutputEvent::live)}), 2000);
    EXPECT_EQ(fired_for(recovered), 1u) << "reconnecting to live is recovered";
    EXPECT_EQ(fired_for(live), 1u) << "connecting to live is live";
    ASSERT_FALSE(firing.fired.empty());
    EXPECT_EQ(firing.fired.back().fire.because, "Destination Live");
    EXPECT_EQ(firing.fired.back().fire.fields,
              (TriggerFields{{"output.destination", "b"}, {"trigger.destination", "b"}}));

    send(outputs({reading("b", OutputEvent::live)}), 3000);
    EXPECT_EQ(fired_for(stopped), 1u) << "an output gone from the readings has stopped";
}

TEST_F(OutputTriggers, ReportedStatesFireOncePerChange) {
    TriggerOutputState only_b = on(OutputEvent::live);
    only_b.destination = "b";
    const Uuid live = add_rule(model, on(OutputEvent::live));
    const Uuid live_b = add_rule(model, only_b);
    const Uuid failed = add_rule(model, on(OutputEvent::failed));
    send(trigger_events::OutputStateSeen{"a", OutputEvent::live}, 0);
    send(trigger_events::OutputState{"a", OutputEvent::live}, 1);
    EXPECT_TRUE(firing.fired.empty()) << "the state seen is no change";
    send(trigger_events::OutputState{"b", OutputEvent::live}, 2);
    send(trigger_events::OutputState{"b", OutputEvent::live}, 3);
    EXPECT_EQ(fired_for(live), 1u);
    EXPECT_EQ(fired_for(live_b), 1u);

    OutputReading broken = reading("b", OutputEvent::failed);
    broken.kind = OutputReadingKind::reported;
    send(outputs({broken}), 1000);
    send(outputs({broken}), 2000);
    EXPECT_EQ(fired_for(failed), 1u);
    send(trigger_events::OutputState{"b", OutputEvent::connecting}, 2500);
    send(outputs({broken}), 3000);
    EXPECT_EQ(fired_for(failed), 2u) << "failed again after another state was reported";
}

TEST_F(OutputTriggers, RecordingFiresStartsFromEventsAndStopsFromBoth) {
    const Uuid started = add_rule(model, TriggerRecording{true});
    const Uuid stopped = add_rule(model, TriggerRecording{false});
    send(trigger_events::Recording{false}, 0);
    EXPECT_EQ(fired_for(stopped), 1u) << "a stop with no earlier state fires";
    Sample on_air;
    on_air.recording = true;
    send(trigger_events::Sampled{on_air}, 1);
    EXPECT_EQ(fired_for(started), 0u) << "a sample never fires a start";
    Sample off_air;
    off_air.recording = false;
    send(trigger_events::Sampled{off_air}, 2);
    EXPECT_EQ(fired_for(stopped), 2u);
    ASSERT_FALSE(firing.fired.empty());
    EXPECT_EQ(firing.fired.back().fire.because, "Recording stopped");
    send(trigger_events::Recording{true}, 3);
    EXPECT_EQ(fired_for(started), 1u);
    EXPECT_EQ(sampled.copy().recording, false);
}

TEST(SampledStateTest, KeepsEachPartUntilASampleBringsItAgainAndTellsItsReader) {
    std::optional<SampledReadings> heard;
    SampledState state([&](const SampledReadings& r) { heard = r; });
    Sample both;
    both.outputs = std::vector<OutputReading>{reading("main", OutputEvent::live)};
    both.audio = std::vector<AudioReading>{{Uuid{}, -12.5f, true}};
    state.store(both);
    Sample recording_only;
    recording_only.recording = true;
    state.store(recording_only);
    const SampledReadings now = state.copy();
    ASSERT_TRUE(now.outputs.has_value());
    EXPECT_EQ(now.outputs->size(), 1u);
    EXPECT_EQ(now.audio.front().level, -12.5f);
    EXPECT_EQ(now.recording, true);
    ASSERT_TRUE(heard.has_value());
    EXPECT_EQ(heard->recording, true);
    EXPECT_EQ(heard->audio, now.audio);
}

TEST_F(OutputTriggers, DroppedFramesFireOnceAfterTheDurationAndCancelWhenTheyStop) {
    TriggerOutputHealth h;
    h.metric = HealthMetric::dropped_frames;
    h.threshold = 5;
    h.duration_ms = 3000;
    const Uuid rule = add_rule(model, h);
    send(outputs({reading("main", OutputEvent::live, 0)}), 0);
    uint64_t dropped = 0;
    for (uint64_t t = 1000; t <= 6000; t += 1000) {
        dropped += 10;
        send(outputs({reading("main", OutputEvent::live, dropped)}), t);
        EXPECT_EQ(fired_for(rule), t >= 4000 ? 1u : 0u) << "at " << t;
    }
    ASSERT_EQ(firing.fired.size(), 1u);
    EXPECT_EQ(firing.fired[0].fire.because, "Output health changed");
    EXPECT_EQ(firing.fired[0].fire.run_key, "main");
    EXPECT_EQ(firing.fired[0].fire.fields,
              (TriggerFields{{"output.destination", "main"}, {"trigger.value", "10"}}));
    firing.keyed_cancels.clear();
    send(outputs({reading("main", OutputEvent::live, dropped)}), 7000);
    EXPECT_EQ(firing.keyed_cancels, (std::vector<std::pair<Uuid, std::string>>{{rule, "main"}}));

    // A 3 s gap between readings starts the count again.
    firing.clear();
    send(outputs({reading("main", OutputEvent::live, dropped += 10)}), 8000);
    send(outputs({reading("main", OutputEvent::live, dropped += 30)}), 11000);
    send(outputs({reading("main", OutputEvent::live, dropped += 10)}), 12000);
    EXPECT_EQ(fired_for(rule), 0u);
}

TEST_F(OutputTriggers, BitrateBelowHoldsOnlyWhileLiveAndLatchesForANewRule) {
    send(outputs({reading("main", OutputEvent::live, 0, 0)}), 0);
    TriggerOutputHealth h;
    h.metric = HealthMetric::bitrate_below;
    h.threshold = 1000000;
    h.duration_ms = 0;
    const Uuid rule = add_rule(model, h);
    // 1000 bytes a second is 8000 bit/s, far below: the new rule latches.
    send(outputs({reading("main", OutputEvent::live, 0, 1000)}), 1000);
    send(outputs({reading("main", OutputEvent::live, 0, 2000)}), 2000);
    EXPECT_EQ(fired_for(rule), 0u) << "held when first seen, so it waits for a recovery";
    OutputReading fast = reading("main", OutputEvent::live, 0, 2000 + 1000000);
    send(outputs({fast}), 3000);
    send(outputs({reading("main", OutputEvent::live, 0, 1002000)}), 4000);
    EXPECT_EQ(fired_for(rule), 1u);
    firing.clear();

    OutputReading measured = reading("side", OutputEvent::connecting);
    measured.bitrate = 10;
    send(outputs({reading("main", OutputEvent::live, 0, 1002000), measured}), 5000);
    send(outputs({reading("main", OutputEvent::live, 0, 1002000), measured}), 6000);
    for (const Fired& f : firing.fired) {
        EXPECT_NE(f.fire.fields.at("output.destination"), "side") << "never while not live";
    }
}

TEST_F(OutputTriggers, AVanishedOutputCancelsItsHealthRuns) {
    TriggerOutputHealth h;
    h.threshold = 1;
    const Uuid rule = add_rule(model, h);
    send(outputs({reading("main", OutputEvent::live)}), 0);
    send(outputs({reading("main", OutputEvent::live, 100)}), 1000);
    ASSERT_EQ(fired_for(rule), 1u);
    firing.keyed_cancels.clear();
    send(outputs({}), 2000);
    EXPECT_EQ(firing.keyed_cancels, (std::vector<std::pair<Uuid, std::string>>{{rule, "main"}}));
    EXPECT_TRUE(sampled.copy().outputs->empty());
}

}  // namespace
}  // namespace tandra::testing
