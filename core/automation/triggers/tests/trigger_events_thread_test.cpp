// The trigger-events thread against a sampler double: events through the queue fire rules, and
// readings are asked for only while some rule needs them.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "automation/triggers/sampled_state.h"
#include "automation/triggers/tests/recording_firing.h"
#include "automation/triggers/trigger_events_thread.h"
#include "testing/poll_until.h"

namespace tandra::testing {
namespace {

class CountingSampler : public TriggerSampler {
  public:
    Sample sample(bool want_audio, bool want_outputs) override {
        audio_asked = audio_asked || want_audio;
        if (want_outputs) {
            ++output_reads;
        }
        Sample s;
        if (want_outputs) {
            s.outputs = std::vector<OutputReading>{};
            s.recording = recording.load();
        }
        if (want_audio) {
            s.audio = std::vector<AudioReading>{};
        }
        return s;
    }
    std::atomic<bool> audio_asked{false};
    std::atomic<int> output_reads{0};
    std::atomic<bool> recording{true};
};

class TriggerEventsThreadTest : public ::testing::Test {
  protected:
    TriggerEventsInputs inputs() {
        TriggerEventsInputs in;
        in.snapshot = [this] {
            std::lock_guard lock(mutex);
            return published;
        };
        in.firing = &firing;
        in.sampled = &sampled;
        in.sampler = [this] { return sampler; };
        in.clock = &system_clock();
        in.started = system_clock().monotonic_ns();
        return in;
    }
    void publish(ModelState state) {
        std::lock_guard lock(mutex);
        published = std::make_shared<const ModelState>(std::move(state));
    }

    std::mutex mutex;
    std::shared_ptr<const ModelState> published = std::make_shared<const ModelState>();
    RecordingFiring firing;
    SampledState sampled;
    std::shared_ptr<CountingSampler> sampler = std::make_shared<CountingSampler>();
};

TEST_F(TriggerEventsThreadTest, FiresRulesFromQueuedEventsAndReadsOnlyWhatRulesNeed) {
    ModelState state;
    const Uuid chat_rule = add_rule(state, TriggerChat{});
    const Uuid stop_rule = add_rule(state, TriggerRecording{false});
    publish(state);
    auto [tx, rx] = make_channel<TriggerEvent>(trigger_event_capacity);
    TriggerEventsThread thread(inputs(), std::move(rx));

    ChatTriggerEvent hello;
    hello.message = "hello";
    ASSERT_TRUE(tx.try_send(trigger_events::Chat{hello}));
    // The recording rule makes the thread read the outputs; a reading that shows the recording
    // off after it was on fires the stop rule.
    ASSERT_TRUE(poll_until([&] { return sampler->output_reads.load() >= 1; }));
    sampler->recording = false;
    ASSERT_TRUE(poll_until([&] {
        std::lock_guard lock(firing.mutex);
        bool chat = false;
        bool stopped = false;
        for (const Fired& f : firing.fired) {
            chat = chat || f.rule == chat_rule;
            stopped = stopped || f.rule == stop_rule;
        }
        return chat && stopped;
    }));
    EXPECT_FALSE(sampler->audio_asked) << "no rule needs audio";
    EXPECT_EQ(sampled.copy().recording, false);
}

TEST(TriggerReadings, AudioIsWantedForTestsNestedAnywhereInARule) {
    ModelState state;
    EXPECT_FALSE(rules_want_audio(state));
    StepIf nested_if;
    nested_if.when = Condition{TestAudioLevel{}, false};
    StepRepeat repeat;
    repeat.steps = {Step{nested_if}};
    const Uuid rule = add_rule(state, TriggerManual{});
    edit_rule(state, rule, [&](Rule& r) { r.steps = {Step{repeat}}; });
    EXPECT_TRUE(rules_want_audio(state));
    edit_rule(state, rule, [](Rule& r) { r.enabled = false; });
    EXPECT_FALSE(rules_want_audio(state));
    add_rule(state, TriggerOutputHealth{});
    EXPECT_TRUE(rules_want_outputs(state));
}

}  // namespace
}  // namespace tandra::testing
