#include "clock/sound_borders/audio_level_triggers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"

namespace tandra {
namespace {

const Uuid mic = *parse_uuid("0192f3a0-7a5e-7000-8000-00000000001a");
const Uuid headset = *parse_uuid("0192f3a0-7a5e-7000-8000-00000000001b");
const Uuid music = *parse_uuid("0192f3a0-7a5e-7000-8000-00000000001c");

TriggerAudioLevel trigger(std::optional<Uuid> source, LevelDirection direction,
                          float threshold_db = -30) {
    TriggerAudioLevel t;
    t.source = source;
    t.direction = direction;
    t.threshold_db = threshold_db;
    return t;
}

TEST(AudioLevelTriggers, TheWatchedSoundMustLieBeyondTheThreshold) {
    struct Case {
        const char* name;
        TriggerAudioLevel trigger;
        SourceMeterDb levels;
        bool past;
    };
    const std::string m = uuid_text(mic);
    const std::string h = uuid_text(headset);
    const std::string s = uuid_text(music);
    const auto above = LevelDirection::above;
    const auto below = LevelDirection::below;
    const float nan = std::nanf("");
    const float silence = -INFINITY;
    const Case cases[] = {
        {"its source is loud", trigger(music, above), {{s, -10}}, true},
        {"its source at the threshold is not above it", trigger(music, above), {{s, -30}}, false},
        {"another source is loud", trigger(music, above), {{s, -50}, {m, 0}}, false},
        {"its source has no meter", trigger(music, above), {{m, 0}}, false},
        {"its source went quiet", trigger(music, below), {{s, -31}}, true},
        {"its source at the threshold is not below it", trigger(music, below), {{s, -30}}, false},
        {"silence is below", trigger(music, below), {{s, silence}}, true},
        {"no number is silence", trigger(music, below), {{s, nan}}, true},
        {"no number is never loud", trigger(music, above), {{s, nan}}, false},
        {"no meter is not quiet either", trigger(music, below), {}, false},
        // Without a source: the microphones, and only they.
        {"the second microphone is loud", trigger(std::nullopt, above), {{m, -50}, {h, -5}}, true},
        {"only music is loud", trigger(std::nullopt, above), {{m, -50}, {s, 0}}, false},
        {"a microphone went quiet", trigger(std::nullopt, below), {{m, -10}, {h, -60}}, true},
        {"no meters at all", trigger(std::nullopt, above, -120), {}, false},
    };
    const std::vector<Uuid> microphones = {mic, headset};
    for (const Case& c : cases) {
        EXPECT_EQ(audio_level_trigger_past(c.trigger, c.levels, microphones), c.past) << c.name;
    }
    EXPECT_FALSE(audio_level_trigger_past(trigger(std::nullopt, above), {{m, 0}}, {}))
        << "a collection without microphones";
}

void add_source(ModelState& state, const Uuid& id, std::string type_id) {
    Source source;
    source.id = id;
    source.type_id = std::move(type_id);
    state.sources = std::move(state.sources).set(id, share(std::move(source)));
}

void add_rule(ModelState& state, const Uuid& id, bool enabled, Trigger trigger) {
    Rule rule;
    rule.id = id;
    rule.enabled = enabled;
    rule.trigger = std::move(trigger);
    state.rules = std::move(state.rules).set(id, share(std::move(rule)));
}

TEST(AudioLevelTriggers, OnlyEnabledAudioLevelRulesCountAndTheMicrophoneIsTheAudioInputs) {
    ModelState state;
    add_source(state, mic, "tandra.audio_input");
    add_source(state, music, "tandra.media");
    const SourceMeterDb loud_music = {{uuid_text(mic), -60}, {uuid_text(music), -5}};
    const SourceMeterDb loud_mic = {{uuid_text(mic), -5}, {uuid_text(music), -60}};
    EXPECT_FALSE(any_audio_level_trigger_past(state, loud_music));

    add_rule(state, *parse_uuid("0192f3a0-7a5e-7000-8000-0000000000f1"), false,
             trigger(music, LevelDirection::above));
    add_rule(state, *parse_uuid("0192f3a0-7a5e-7000-8000-0000000000f2"), true, TriggerManual{});
    EXPECT_FALSE(any_audio_level_trigger_past(state, loud_music)) << "the music rule is off";

    add_rule(state, *parse_uuid("0192f3a0-7a5e-7000-8000-0000000000f3"), true,
             trigger(std::nullopt, LevelDirection::above));
    EXPECT_FALSE(any_audio_level_trigger_past(state, loud_music));
    EXPECT_TRUE(any_audio_level_trigger_past(state, loud_mic));
}

}  // namespace
}  // namespace tandra
