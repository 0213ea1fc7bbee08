// The core runs its audio engine over the sound server from the moment it opens: the sources of
// the collection become the engine's inputs, the monitor buses play where the user points them,
// and the meters reach the front end. A private PipeWire stands in for the user's.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/application/native/application_volume.h"
#include "audio/application/native/pipewire_graph.h"
#include "audio/application/native/pipewire_sessions.h"
#include "audio/engine/audio_engine.h"
#include "audio/engine/audio_shared.h"
#include "audio/control/core_audio.h"
#include "base/channel.h"
#include "base/uuid.h"
#include "ffi/core_handle.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/value.h"
#include "model/collection/collection_file.h"
#include "model/collection/collection_storage.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/layers/item_content.h"
#include "model/records/values/new_id.h"
#include "model/records/values/property_value.h"
#include "model/state/model_state.h"
#include "model/state/tests/model_fixtures.h"
#include "testing/pipewire/pipewire_suite.h"
#include "testing/pipewire/playing_program.h"
#include "testing/poll_until.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;
using namespace std::chrono_literals;

json::Value parsed(const std::string& text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : json::Value();
}

// The meter of `source` in a levels answer: its left peak in dB, none while silent or absent.
std::optional<double> left_peak_db(const json::Value& levels, const std::string& source) {
    if (!levels.is_array()) {
        return std::nullopt;
    }
    for (const json::Value& entry : *levels.if_array()) {
        const json::Value* id = entry.find("source");
        if (id == nullptr || !id->is_string() || *id->if_string() != source) {
            continue;
        }
        const json::Value* peak = entry.find("peak_db");
        if (peak == nullptr || !peak->is_array() || !(*peak->if_array())[0].is_number()) {
            return std::nullopt;
        }
        return std::get<double>((*peak->if_array())[0].data);
    }
    return std::nullopt;
}

class CoreAudioTest : public tandra::testing::PipewireSuite {};

TEST_F(CoreAudioTest, TheEngineRunsOverTheSoundServerOnceTheCoreOpens) {
    CoreHandle core = open_in_memory();
    const json::Value status = parsed(take(core_audio_status(core.get())));
    ASSERT_NE(status.find("running"), nullptr);
    EXPECT_EQ(*status.find("running"), json::Value(true));
    EXPECT_EQ(*status.find("host_error"), json::Value(nullptr));
    // Bus 1 starts on the default output; it opens only once something is sent to it.
    const json::Value* buses = status.find("monitor_buses");
    ASSERT_NE(buses, nullptr);
    ASSERT_TRUE(buses->is_array());
    EXPECT_EQ(*(*buses->if_array())[0].find("device"), json::Value(""));
    EXPECT_EQ(*(*buses->if_array())[1].find("device"), json::Value(nullptr));
}

TEST_F(CoreAudioTest, CloseStopsTheEngineThreadsAfterTheBridge) {
    ASSERT_TRUE(core_threads().empty());
    TandraCore* core = core_open(nullptr, nullptr);
    ASSERT_NE(core, nullptr);
    for (const char* name : {"tandra-audio-de", "tandra-applicat", "tandra-audio-mi"}) {
        EXPECT_TRUE(poll_until([&] {
            std::vector<std::string> running = core_threads();
            return std::find(running.begin(), running.end(), name) != running.end();
        })) << name;
    }
    core_close(core);
    EXPECT_EQ(core_threads(), std::vector<std::string>{});
}

TEST_F(CoreAudioTest, MonitorBusSettingsOutsideTheirRangeAreRefused) {
    CoreHandle core = open_in_memory();
    struct Case {
        uint32_t bus;
        const char* device;
        float volume;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {0, "", 1.0f, R"({"error":"monitor bus must be 1 to 4"})"},
        {5, "", 1.0f, R"({"error":"monitor bus must be 1 to 4"})"},
        {2, "", 1.5f, R"({"error":"monitor volume must be within 0 to 1"})"},
        {2, "", -0.1f, R"({"error":"monitor volume must be within 0 to 1"})"},
        {2, "", NAN, R"({"error":"monitor volume must be within 0 to 1"})"},
        {2, "\xff", 1.0f, R"({"error":"device is not UTF-8"})"},
        {4, "pipewire:test_speakers", 0.5f, R"({"ok":true})"},
        {1, nullptr, 0.0f, R"({"ok":true})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(take(core_audio_set_monitor_bus(core.get(), c.bus, c.device, c.volume)), c.answer)
            << c.bus << " " << c.volume;
    }
    const json::Value status = parsed(take(core_audio_status(core.get())));
    const json::Array& buses = *status.find("monitor_buses")->if_array();
    EXPECT_EQ(*buses[0].find("device"), json::Value(nullptr));
    EXPECT_EQ(*buses[3].find("device"), json::Value("pipewire:test_speakers"));
    EXPECT_EQ(*buses[3].find("volume"), json::Value(0.5));
    EXPECT_EQ(take(core_audio_set_monitor_bus(nullptr, 1, "", 1.0f)), R"({"error":"null core"})");

    EXPECT_EQ(*buses[0].find("cues_on"), json::Value(false));
    core_audio_set_chat_sounds(core.get(), 1);
    EXPECT_EQ(
        *(*parsed(take(core_audio_status(core.get()))).find("monitor_buses")->if_array())[0].find(
            "cues_on"),
        json::Value(true));
    EXPECT_EQ(*status.find("headphones_on_air"), json::Value(false));
    EXPECT_EQ(core_audio_set_headphones_on_air(core.get(), 1), 1);
    EXPECT_EQ(core_audio_set_headphones_on_air(core.get(), 1), 1);
    EXPECT_EQ(core_audio_set_headphones_on_air(nullptr, 1), 0);
    EXPECT_EQ(take(core_audio_levels(nullptr)), "[]");
    EXPECT_EQ(*parsed(take(core_audio_status(core.get()))).find("headphones_on_air"),
              json::Value(true));
}

// A tone the program plays is monitored on bus 1, which plays into the test sink; a microphone
// source on that sink's monitor hears it, and its meter reads the tone's level.
TEST_F(CoreAudioTest, AMicrophoneSourceOfTheCollectionIsMeteredThroughTheEngine) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid scene = state.scene_order[0];
    const Uuid tone = testing::add_source(state, "Tone", "tandra.media");
    const Uuid mic = testing::add_source(state, "Recorder", "tandra.audio_input");
    testing::edit_source(state, tone, [](Source& s) {
        s.audio = AudioSettings{};
        s.audio->gain_db = 0.0f;
        s.audio->monitor = Monitor::monitor_only;
    });
    testing::edit_source(state, mic, [](Source& s) {
        s.audio = AudioSettings{};
        s.audio->gain_db = 0.0f;
        s.props.values.insert_or_assign("device",
                                        Value(PropertyText{"pipewire:test_speakers.monitor"}));
    });
    testing::add_layer(state, scene, item_contents::Source{tone});
    testing::add_layer(state, scene, item_contents::Source{mic});
    ScratchFolder folder;
    write_file(folder.path() / collection_file_name, *serialize_collection(state, "saved"));

    CoreHandle core(core_open(folder.path().c_str(), nullptr));
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(take(core_audio_set_monitor_bus(core.get(), 1, "pipewire:test_speakers", 1.0f)),
              R"({"ok":true})");
    audio::AudioEngine& engine = *core->audio->engine;
    const std::string tone_id = uuid_text(tone);
    const std::string mic_id = uuid_text(mic);
    // Track 1 carries what viewers hear: the microphone, on air in the program scene; the tone
    // plays in the headphones only.
    Receiver<audio::TapBlock> track = engine.add_track_tap(0, 1000);

    uint64_t frame = 0;
    double loudest = -200.0;
    auto next = std::chrono::steady_clock::now();
    int loud_reads = 0;
    poll_until([&] {
        std::vector<float> block;
        for (int f = 0; f < 480; ++f, ++frame) {
            const float sample =
                static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 *
                                                  static_cast<double>(frame) / 48000.0));
            block.push_back(sample);
            block.push_back(sample);
        }
        engine.push_input_samples(tone_id, block);
        next += 10ms;
        std::this_thread::sleep_until(next);
        if (std::optional<double> peak =
                left_peak_db(parsed(take(core_audio_levels(core.get()))), mic_id)) {
            if (*peak > -12.0) {
                ++loud_reads;
                loudest = std::max(loudest, *peak);
            }
        }
        return loud_reads >= 20;
    });
    ASSERT_GE(loud_reads, 20) << take(core_audio_levels(core.get())) << "\n"
                              << take(core_audio_status(core.get()));
    EXPECT_NEAR(loudest, -6.0206, 0.2);
    float track_peak = 0.0f;
    while (auto block = track.try_recv()) {
        for (float sample : *block->samples) {
            track_peak = std::max(track_peak, std::fabs(sample));
        }
    }
    EXPECT_NEAR(20.0 * std::log10(track_peak), -6.0206, 0.2);
}

// The front end shows why a source is silent: the reason travels as its meter's error. The
// device is remembered as the source named it, so the source waits for it to come back.
TEST_F(CoreAudioTest, AMicrophoneOnAMissingDeviceReportsWhyInItsMeter) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid mic = testing::add_source(state, "Mic", "tandra.audio_input");
    testing::edit_source(state, mic, [](Source& s) {
        s.audio = AudioSettings{};
        s.audio->gain_db = 0.0f;
        s.props.values.insert_or_assign("device", Value(PropertyText{"no-such-microphone"}));
    });
    testing::add_layer(state, state.scene_order[0], item_contents::Source{mic});
    ScratchFolder folder;
    write_file(folder.path() / collection_file_name, *serialize_collection(state, "saved"));
    CoreHandle core(core_open(folder.path().c_str(), nullptr));
    ASSERT_NE(core, nullptr);

    const std::string expected = "Waiting for no-such-microphone to be connected";
    std::string answer;
    bool reported = false;
    poll_until([&] {
        answer = take(core_audio_levels(core.get()));
        const json::Value levels = parsed(answer);
        for (const json::Value& entry : *levels.if_array()) {
            reported = reported || (*entry.find("source") == json::Value(uuid_text(mic)) &&
                                    *entry.find("name") == json::Value("Mic") &&
                                    *entry.find("hearing") == json::Value(nullptr) &&
                                    *entry.find("error") == json::Value(expected) &&
                                    *entry.find("state") == json::Value("waiting"));
        }
        return reported;
    });
    EXPECT_TRUE(reported) << answer;
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

// The state the levels answer gives `source`, or none while it is not listed.
std::optional<std::string> source_state(const json::Value& levels, const std::string& source) {
    if (!levels.is_array()) {
        return std::nullopt;
    }
    for (const json::Value& entry : *levels.if_array()) {
        const json::Value* id = entry.find("source");
        const json::Value* state = entry.find("state");
        if (id != nullptr && *id == json::Value(source) && state != nullptr && state->is_string()) {
            return *state->if_string();
        }
    }
    return std::nullopt;
}

// The core captures applications' sound through the sound server it opens on: a source on a
// program waits while the program is silent and is captured once the program plays.
TEST_F(CoreAudioTest, AnApplicationSourceIsCapturedOnceItsProgramPlays) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid game = testing::add_source(state, "Game", "tandra.audio_output");
    testing::edit_source(state, game, [](Source& s) {
        s.audio = AudioSettings{};
        s.audio->gain_db = 0.0f;
        s.props.values.insert_or_assign(
            "application",
            Value(PropertyOpaque{parsed(R"({"executable":"tone-game","name":"Tone Game"})")}));
    });
    testing::add_layer(state, state.scene_order[0], item_contents::Source{game});
    ScratchFolder folder;
    write_file(folder.path() / collection_file_name, *serialize_collection(state, "saved"));
    CoreHandle core(core_open(folder.path().c_str(), nullptr));
    ASSERT_NE(core, nullptr);
    const std::string id = uuid_text(game);

    auto state_becomes = [&](const std::string& wanted, std::string& answer) {
        return poll_until([&] {
            answer = take(core_audio_levels(core.get()));
            return source_state(parsed(answer), id) == wanted;
        });
    };
    std::string answer;
    ASSERT_TRUE(state_becomes("waiting", answer)) << answer;

    audio::PlayingProgram program(folder.path().string(), "tone-game", 8192, true);
    EXPECT_TRUE(state_becomes("ok", answer)) << answer << "\n" << program.said();
}

// A source set to ignore its application's own volume hears the program as it plays, while a
// source on the same program without that setting hears it as the user turned it down.
TEST_F(CoreAudioTest, ASourceThatIgnoresTheApplicationsVolumeHearsItUnturnedDown) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    auto add_capture = [&](const char* name, bool ignore) {
        const Uuid id = testing::add_source(state, name, "tandra.audio_output");
        testing::edit_source(state, id, [&](Source& s) {
            s.audio = AudioSettings{};
            s.audio->gain_db = 0.0f;
            s.props.values.insert_or_assign(
                "application",
                Value(PropertyOpaque{parsed(R"({"executable":"tone-game","name":"Tone Game"})")}));
            s.props.values.insert_or_assign("ignore_app_volume", Value{ignore});
        });
        testing::add_layer(state, state.scene_order[0], item_contents::Source{id});
        return uuid_text(id);
    };
    const std::string kept = add_capture("Kept", true);
    const std::string followed = add_capture("Followed", false);
    ScratchFolder folder;
    write_file(folder.path() / collection_file_name, *serialize_collection(state, "saved"));
    CoreHandle core(core_open(folder.path().c_str(), nullptr));
    ASSERT_NE(core, nullptr);

    audio::PlayingProgram program(folder.path().string(), "tone-game", 8192, true);  // 0.25
    auto graph = audio::PipewireGraph::connect();
    ASSERT_TRUE(graph) << graph.error().message;
    audio::PipewireSessions sessions(*graph);
    std::expected<audio::ApplicationVolumeReading, Error> turned = std::unexpected(Error{});
    poll_until([&] {
        turned = audio::set_application_volume(sessions, "tone-game", 0.5f, std::nullopt);
        return turned.has_value();
    });
    ASSERT_TRUE(turned) << turned.error().message << "\n" << program.said();

    const double full_db = 20.0 * std::log10(0.25);     // -12.04 dB
    const double halved_db = 20.0 * std::log10(0.125);  // -18.06 dB
    std::string answer;
    std::optional<double> kept_db;
    std::optional<double> followed_db;
    poll_until([&] {
        answer = take(core_audio_levels(core.get()));
        kept_db = left_peak_db(parsed(answer), kept);
        followed_db = left_peak_db(parsed(answer), followed);
        return kept_db && followed_db && std::abs(*kept_db - full_db) < 0.1 &&
               std::abs(*followed_db - halved_db) < 0.1;
    });
    ASSERT_TRUE(kept_db && followed_db) << answer << "\n" << program.said();
    EXPECT_NEAR(*kept_db, full_db, 0.1) << answer;
    EXPECT_NEAR(*followed_db, halved_db, 0.1) << answer;
}

// A plug-in host that has one instance per filter, ready at once, bypassed.
class ReadySplitHost : public SplitPluginHost {
  public:
    void remove_instance(std::string_view /*name*/) override {}
    uint64_t make_instance(std::string_view name, std::string_view plugin, std::string_view kind,
                           std::string_view /*settings*/) override {
        std::lock_guard guard(lock_);
        made_ = std::string(name) + " " + std::string(plugin) + "/" + std::string(kind);
        return 9;
    }
    std::optional<SplitInstanceRings> instance_rings(uint64_t /*handle*/) override {
        return SplitInstanceRings{1, 2};
    }
    std::optional<SplitInstanceInfo> instance_info(uint64_t /*handle*/) override {
        return SplitInstanceInfo{2, 0};
    }
    std::unique_ptr<audio::Splitter> open_exchange(uint64_t /*handle*/) override {
        return std::make_unique<audio::Splitter>();
    }
    std::string made() {
        std::lock_guard guard(lock_);
        return made_;
    }

  private:
    std::mutex lock_;
    std::string made_;
};

TEST_F(CoreAudioTest, ASplittingFilterOfTheCollectionRunsInTheMixerOnceAPlugInHostIsThere) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid music = testing::add_source(state, "Music", "tandra.media");
    Filter filter;
    filter.id = new_id();
    filter.name = "Stems";
    filter.type_id = "plugin.stems/split";
    testing::edit_source(state, music, [&](Source& s) {
        s.audio = AudioSettings{};
        s.audio->gain_db = 0.0f;
        s.filters.push_back(filter);
    });
    ScratchFolder folder;
    write_file(folder.path() / collection_file_name, *serialize_collection(state, "saved"));

    CoreHandle core(core_open(folder.path().c_str(), nullptr));
    ASSERT_NE(core, nullptr);
    auto host = std::make_shared<ReadySplitHost>();
    set_split_plugin_host(*core->audio, host);
    const std::string music_id = uuid_text(music);
    // The next audio cycle (at the latest its 3-second tick) makes the instance and hands the
    // split over; the mixer's figures name it once it runs.
    std::vector<audio::SplitStat> stats;
    poll_until([&] {
        stats = core->audio->engine->split_stats_snapshot();
        return !stats.empty();
    });
    ASSERT_EQ(stats.size(), 1u) << host->made();
    EXPECT_EQ(stats[0].source, music_id);
    EXPECT_EQ(stats[0].kind, 9u);
    EXPECT_EQ(stats[0].mode, split_mode_bypass);
    EXPECT_EQ(host->made(), uuid_text(filter.id) + " stems/split");
}

}  // namespace
}  // namespace tandra
