// What the studio's readings become for the triggers: a media player's status record as the
// playback the media triggers judge (its position run on while it plays on air), the audio
// engine's levels as one reading per source (the collection's first audio input marked), and the
// live destinations' statuses as the output-health triggers' readings; the plug-in manager's
// answers as the schemas and action outcomes the plug-in steps use.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "audio/engine/audio_shared.h"
#include "automation/triggers/engine_link/studio/studio_host.h"
#include "automation/triggers/engine_link/studio/studio_sampler.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::testing {
namespace {

json::Value status(const std::string& text) {
    return *json::parse_json_value(text);
}

TEST(StudioReadings, AMediaStatusBecomesThePlaybackTheTriggersJudge) {
    struct Case {
        const char* status;
        int64_t now_ms;
        double position;
        bool playing;
        double speed;
    };
    const Case cases[] = {
        // Playing on air: the position has run on since the record's time, at its speed.
        {R"({"state":"playing","on_air":true,"position_ms":1000,"at_ms":5000,"duration_ms":60000,"speed":2})",
         5500, 2.0, true, 2},
        // Paused or off air it stays where it was.
        {R"({"state":"paused","on_air":true,"position_ms":1000,"at_ms":5000,"duration_ms":60000,"speed":1})",
         9000, 1.0, false, 1},
        {R"({"state":"playing","on_air":false,"position_ms":1000,"at_ms":5000,"duration_ms":60000,"speed":1})",
         9000, 1.0, true, 1},
        // Never past its length; a speed that is not positive counts as 1.
        {R"({"state":"playing","on_air":true,"position_ms":59000,"at_ms":5000,"duration_ms":60000,"speed":0})",
         9000, 60.0, true, 1},
    };
    for (const Case& c : cases) {
        const std::optional<MediaSample> sample = media_sample_of(status(c.status), 3, c.now_ms);
        ASSERT_TRUE(sample) << c.status;
        EXPECT_DOUBLE_EQ(sample->position, c.position) << c.status;
        EXPECT_EQ(sample->playing, c.playing) << c.status;
        EXPECT_DOUBLE_EQ(sample->speed, c.speed) << c.status;
        EXPECT_EQ(sample->length, std::optional<double>(60.0)) << c.status;
        EXPECT_EQ(sample->passes, 3u) << c.status;
    }
    const std::optional<MediaSample> ended = media_sample_of(
        status(R"({"state":"ended","on_air":true,"position_ms":4000,"duration_ms":null})"),
        std::nullopt, 0);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ended->ended);
    EXPECT_FALSE(ended->length);
    EXPECT_FALSE(media_sample_of(status(R"({"on_air":true})"), std::nullopt, 0));
}

TEST(StudioReadings, TheAudioLevelsBecomeOneReadingPerSource) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid first = add_source(state, "Mic", "tandra.audio_input");
    const Uuid second = add_source(state, "Second mic", "tandra.audio_input");
    const Uuid clip = add_source(state, "Clip", "tandra.media");
    const Uuid input = std::min(first, second);  // the first by id
    const float nan = std::numeric_limits<float>::quiet_NaN();

    std::vector<audio::SourceLevels> levels(5);
    levels[0].source = uuid_text(clip);
    levels[0].peak_db = {-12.0f, -18.0f};  // the louder channel
    levels[1].source = uuid_text(input);
    levels[1].peak_db = {nan, -20.0f};  // a channel that is not a number is passed over
    levels[2].source = uuid_text(std::max(first, second));
    levels[3].source = "not an id";
    levels[3].peak_db = {-1.0f, -1.0f};
    levels[4].source = uuid_text(new_id());  // gone from the collection since: still heard
    levels[4].peak_db = {std::nullopt, -40.0f};

    const std::vector<AudioReading> readings = audio_readings_of(levels, &state);
    const float silent = -std::numeric_limits<float>::infinity();
    const std::vector<AudioReading> expected = {
        {clip, -12.0f, false},
        {input, -20.0f, true},
        {std::max(first, second), silent, false},
        {*parse_uuid_opt(levels[4].source), -40.0f, false},
    };
    EXPECT_EQ(readings, expected);
    EXPECT_EQ(audio_readings_of(levels, nullptr)[1].is_default, false);
}

TEST(StudioReadings, TheDestinationsStatusesBecomeOutputReadings) {
    const std::vector<json::Value> statuses = {
        status(
            R"({"destination":"Twitch","state":"live","bytes":5000,"dropped":3,"send_bps":6000000})"),
        status(
            R"({"destination":"Kick","state":"starting","bytes":0,"dropped":0,"send_bps":null})"),
        status(R"({"destination":"YouTube","state":"refused"})"),
        status(R"({"destination":"Owncast","state":"reconnecting","bytes":9})"),
        status(R"({"destination_id":"nameless","state":"live"})"),
    };
    const auto reading = [](std::string name, std::optional<double> bitrate, uint64_t dropped,
                            uint64_t bytes, OutputEvent state) {
        return OutputReading{bitrate, std::move(name), dropped, bytes, OutputReadingKind::reported,
                             state};
    };
    const std::vector<OutputReading> expected = {
        reading("Twitch", 6000000, 3, 5000, OutputEvent::live),
        reading("Kick", std::nullopt, 0, 0, OutputEvent::connecting),
        reading("YouTube", std::nullopt, 0, 0, OutputEvent::failed),
        reading("Owncast", std::nullopt, 0, 9, OutputEvent::reconnecting),
    };
    EXPECT_EQ(output_readings_of(statuses), expected);
}

// Only a "schema" object is a schema: an answer while the plug-in starts, a refusal or another
// shape leaves the steps saying the plug-in isn't running.
TEST(StudioReadings, ThePluginManagersAnswersBecomeSchemasAndActionOutcomes) {
    struct Case {
        const char* answer;
        const char* schema;  // null: none
        const char* press;   // the press's error; null: done
    };
    const Case cases[] = {
        {R"({"schema":{"props":[]},"name":"Counter"})", R"({"props":[]})", nullptr},
        {R"({"loading":true})", nullptr, nullptr},
        {R"({"error":"that source's plugin isn't running"})", nullptr,
         "that source's plugin isn't running"},
        {R"({"schema":[1]})", nullptr, nullptr},
        {"[]", nullptr, "the plugin host gave no answer"},
    };
    const Uuid source = new_id();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        std::vector<std::string> sent;
        StudioHost host({}, {}, [&](const json::Value& request) {
            sent.push_back(json::to_compact_text(request));
            return status(c.answer);
        });
        const std::optional<json::Value> schema = host.plugin_schema("plugin.a/b");
        EXPECT_EQ(schema ? json::to_compact_text(*schema) : "none",
                  c.schema != nullptr ? c.schema : "none");
        const std::expected<void, std::string> pressed = host.trigger_plugin_action(source, "go");
        EXPECT_EQ(pressed ? "done" : pressed.error(), c.press != nullptr ? c.press : "done");
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0], R"({"op":"schema","type_id":"plugin.a/b"})");
        EXPECT_EQ(sent[1], R"({"key":"go","op":"press","source":")" + uuid_text(source) + "\"}");
    }
    StudioHost without({}, {});
    EXPECT_FALSE(without.plugin_schema("plugin.a/b"));
    EXPECT_EQ(without.trigger_plugin_action(source, "go").error(), "no plugin host is running");
}

}  // namespace
}  // namespace tandra::testing
