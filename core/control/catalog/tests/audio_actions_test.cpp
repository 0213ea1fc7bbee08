// The audio actions on a real model: the wanted value each request works out from the source's
// sound settings, its answer, and the one edit it commits only when something changes.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "control/catalog/tests/remote_studio.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::control {
namespace {

using catalog_tests::outcome_text;
using catalog_tests::RemoteStudio;
using catalog_tests::with_ids;

// The arguments of the host's last call of the operation (the controller's own threads call the
// host too); "none" when there was none.
std::string last_arguments(testing::FakeHost& host, std::string_view operation) {
    std::string found = "none";
    for (const testing::FakeCall& call : host.calls()) {
        if (call.operation == operation) {
            found = json::to_compact_text(json::Value(call.arguments));
        }
    }
    return found;
}

// Mic at 0 dB on track 1, not monitored; Music muted and silent on tracks 1 and 3, heard with
// monitor_only; Card without sound.
struct AudioCollection {
    ModelState state = new_collection(1920, 1080, 60, "Intro");
    Uuid mic = tandra::testing::add_source(state, "Mic");
    Uuid music = tandra::testing::add_source(state, "Music");
    Uuid card = tandra::testing::add_source(state, "Card");

    AudioCollection() {
        tandra::testing::edit_source(state, mic, [](Source& source) {
            source.audio = AudioSettings{};
            source.audio->gain_db = 0.0f;
            source.audio->tracks = 0b1;
        });
        tandra::testing::edit_source(state, music, [](Source& source) {
            source.audio = AudioSettings{};
            source.audio->gain_db = std::nullopt;
            source.audio->muted = true;
            source.audio->tracks = 0b101;
            source.audio->monitor = Monitor::monitor_only;
        });
    }
    std::map<std::string, Uuid> ids() const { return {{"mic", mic}, {"music", music}}; }
};

struct AudioCase {
    std::string_view method;
    std::string params;
    std::string outcome;  // the answer's compact text, or "<code> <message>"
    std::vector<std::string> labels;
    std::function<void(const AudioSettings& mic, const AudioSettings& music)> check = nullptr;
};

void run_audio_cases(const std::vector<AudioCase>& cases) {
    for (const AudioCase& c : cases) {
        const AudioCollection collection;
        RemoteStudio studio(collection.state);
        const std::string params = with_ids(c.params, collection.ids());
        EXPECT_EQ(outcome_text(studio.call(c.method, params)),
                  with_ids(c.outcome, collection.ids()))
            << c.method << " " << params;
        EXPECT_EQ(studio.committed_labels(), c.labels) << c.method << " " << params;
        if (c.check) {
            const auto now = studio.now();
            c.check(*(*now->sources.find(collection.mic))->audio,
                    *(*now->sources.find(collection.music))->audio);
        }
    }
}

TEST(AudioActions, MuteTrackAndMonitoringChangeOnlyWhatTheModeAsks) {
    run_audio_cases({
        {"audio.mute", R"({"input":"Music","mode":"mute"})", R"({"input":"{music}","muted":true})",
         {}},
        {"audio.mute", R"({"input":"Mic"})", R"({"input":"{mic}","muted":true})", {"Mute"},
         [](const AudioSettings& mic, const AudioSettings&) { EXPECT_TRUE(mic.muted); }},
        {"audio.mute", R"({"input":"music","mode":"unmute"})", R"({"input":"{music}","muted":false})",
         {"Unmute"},
         [](const AudioSettings&, const AudioSettings& music) { EXPECT_FALSE(music.muted); }},
        // Only bit 2 flips.
        {"audio.track", R"({"input":"Music","track":3})", R"({"input":"{music}","on":false,"track":3})",
         {"Take off a track"},
         [](const AudioSettings&, const AudioSettings& music) { EXPECT_EQ(music.tracks, 0b1u); }},
        {"audio.track", R"({"input":"Mic","track":6,"mode":"on"})",
         R"({"input":"{mic}","on":true,"track":6})", {"Put on a track"},
         [](const AudioSettings& mic, const AudioSettings&) { EXPECT_EQ(mic.tracks, 0b100001u); }},
        {"audio.track", R"({"input":"Mic","track":1,"mode":"on"})",
         R"({"input":"{mic}","on":true,"track":1})", {}},
        {"audio.monitor", R"({"input":"Music"})", R"({"input":"{music}","monitor":"off"})",
         {"Monitoring"},
         [](const AudioSettings&, const AudioSettings& music) {
             EXPECT_EQ(music.monitor, Monitor::off);
         }},
        {"audio.monitor", R"({"input":"Mic"})", R"({"input":"{mic}","monitor":"monitor_and_output"})",
         {"Monitoring"},
         [](const AudioSettings& mic, const AudioSettings&) {
             EXPECT_EQ(mic.monitor, Monitor::monitor_and_output);
         }},
        {"audio.monitor", R"({"input":"Music","mode":"monitor_only"})",
         R"({"input":"{music}","monitor":"monitor_only"})", {}},
        {"audio.monitor_when", R"({"input":"Mic","when":"on_air"})",
         R"({"input":"{mic}","when":"on_air"})", {"Monitor when"},
         [](const AudioSettings& mic, const AudioSettings&) {
             EXPECT_EQ(mic.monitor_when, MonitorWhen::on_air);
         }},
        {"audio.monitor_when", R"({"input":"Mic","when":"setting"})",
         R"({"input":"{mic}","when":"setting"})", {}},
    });
}

TEST(AudioActions, VolumeIsSetInDecibelsPercentOrSteps) {
    auto gain_is = [](std::optional<float> mic_gain, std::optional<float> music_gain) {
        return [=](const AudioSettings& mic, const AudioSettings& music) {
            EXPECT_EQ(mic.gain_db, mic_gain);
            EXPECT_EQ(music.gain_db, music_gain);
        };
    };
    run_audio_cases({
        {"audio.volume", R"({"input":"Mic","percent":0})",
         R"({"input":"{mic}","volume_db":null,"volume_percent":0.0})", {"Volume"},
         gain_is(std::nullopt, std::nullopt)},
        // Below about 2.15 % is silent.
        {"audio.volume", R"({"input":"Mic","percent":2})",
         R"({"input":"{mic}","volume_db":null,"volume_percent":0.0})", {"Volume"},
         gain_is(std::nullopt, std::nullopt)},
        {"audio.volume", R"({"input":"Mic","percent":100})",
         R"({"input":"{mic}","volume_db":0.0,"volume_percent":100.0})", {}, gain_is(0.0f, std::nullopt)},
        {"audio.volume", R"({"input":"Mic","db":-6,"percent":null})",
         R"({"input":"{mic}","volume_db":-6.0,"volume_percent":79.43282347242815})", {"Volume"},
         gain_is(-6.0f, std::nullopt)},
        // A step from silent starts at -100 dB; a step never passes 26 dB.
        {"audio.volume", R"({"input":"Music","step_db":3})",
         R"({"input":"{music}","volume_db":-97.0,"volume_percent":2.4173154808041035})", {"Volume"},
         gain_is(0.0f, -97.0f)},
        {"audio.volume", R"({"input":"Mic","step_db":30})",
         R"({"input":"{mic}","volume_db":26.0,"volume_percent":100.0})", {"Volume"},
         gain_is(26.0f, std::nullopt)},
        {"audio.volume", R"({"input":"Mic","db":-6,"percent":50})",
         "-32602 give exactly one of db, percent or step_db", {}},
        {"audio.volume", R"({"input":"Mic"})", "-32602 give exactly one of db, percent or step_db",
         {}},
        // An unknown source is reported before the counting.
        {"audio.volume", R"({"input":"Nobody"})", "-32011 no source \"Nobody\"", {}},
        {"audio.volume", R"({"input":"Card","db":0})", "-32602 that source has no sound", {}},
    });
}

TEST(AudioActions, AMonitorSendIsReadOrSetPerBus) {
    run_audio_cases({
        // A monitored source without sends of its own is heard fully on bus 1 only.
        {"audio.monitor_send", R"({"input":"Music"})", R"({"bus":1,"input":"{music}","level":1.0})",
         {}},
        {"audio.monitor_send", R"({"input":"Music","bus":2})",
         R"({"bus":2,"input":"{music}","level":0.0})", {}},
        {"audio.monitor_send", R"({"input":"Mic"})", R"({"bus":1,"input":"{mic}","level":0.0})", {}},
        {"audio.monitor_send", R"({"input":"Mic","bus":3,"level":0.5})",
         R"({"bus":3,"input":"{mic}","level":0.5})", {"Monitor send"},
         [](const AudioSettings& mic, const AudioSettings&) {
             ASSERT_TRUE(mic.monitor_sends);
             EXPECT_EQ((*mic.monitor_sends)[2], 0.5f);
         }},
        {"audio.monitor_send", R"({"input":"Music","level":1})",
         R"({"bus":1,"input":"{music}","level":1.0})", {}},
    });
}

TEST(AudioActions, AMonitorBusIsSetThroughTheFrontEnd) {
    const AudioCollection collection;
    RemoteStudio studio(collection.state);
    studio.host->answer("set_monitor_bus",
                        catalog_tests::parse(
                            R"({"bus":2,"device":"alsa:usb","enabled":true,"volume":0.5})"));
    EXPECT_EQ(outcome_text(studio.call("audio.monitor_bus",
                                       R"({"bus":2,"device":"alsa:usb","volume":0.5})")),
              R"({"bus":2,"device":"alsa:usb","enabled":true,"volume":0.5})");
    EXPECT_EQ(last_arguments(*studio.host, "set_monitor_bus"), R"([2,"alsa:usb",0.5,null])");
    studio.host->answer("set_monitor_bus", std::unexpected(std::string("Monitor bus must be 1 to 4.")));
    EXPECT_EQ(outcome_text(studio.call("audio.monitor_bus", R"({"bus":4})")),
              "-32014 Monitor bus must be 1 to 4.");
    EXPECT_EQ(studio.committed_labels(), std::vector<std::string>{});
}

TEST(AudioActions, ALipSyncPairingIsFoundByIdOrNameBeforeTheHostSwitchesIt) {
    const AudioCollection collection;
    RemoteStudio studio(collection.state);
    const std::string off = "-32015 Avatars is turned off (Settings › Advanced › Avatars)";
    studio.host->answer("avatars_state", catalog_tests::parse(R"({"feature":false,"items":{}})"));
    EXPECT_EQ(outcome_text(studio.call("avatar.lipsync", R"({"pairing":"p1"})")), off);
    studio.host->answer("avatars_state",
                        catalog_tests::parse(R"({"feature":true,"items":{"p1":{"name":"mic"}}})"));
    studio.host->answer("set_lipsync", catalog_tests::parse(
                                           R"({"changed":true,"enabled":true,"name":"mic","pairing":"p1"})"));
    EXPECT_EQ(outcome_text(studio.call("avatar.lipsync", R"({"pairing":" MIC ","mode":"on"})")),
              R"({"changed":true,"enabled":true,"name":"mic","pairing":"p1"})");
    EXPECT_EQ(last_arguments(*studio.host, "set_lipsync"), R"(["MIC","on"])");
    EXPECT_EQ(outcome_text(studio.call("avatar.lipsync", R"({"pairing":"p2"})")),
              "-32011 there's no lip-sync pairing \"p2\" (the avatars topic lists them)");
}

}  // namespace
}  // namespace tandra::control
