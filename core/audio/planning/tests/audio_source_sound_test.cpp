// What a heard source takes its sound from, beyond a plain device: applications by identity or
// rule, the settings kept from an imported collection, a stored device identity, the microphone
// permission, a camera's paired or chosen sound and the application behind a captured window.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/application/identity_json.h"
#include "audio/engine/input_plan.h"
#include "audio/devices/null_host.h"
#include "audio/planning/audio_capture_resolution.h"
#include "audio/planning/audio_input_plans.h"
#include "audio/planning/audio_window_sound.h"
#include "json/text_reader.h"
#include "media/sound_lead.h"
#include "model/devices/device_identity_property.h"
#include "model/records/values/new_id.h"
#include "model/records/values/property_value.h"
#include "model/records/sources/source.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;
using Props = std::vector<std::pair<std::string, Value>>;

Value opaque(std::string_view json) {
    return Value(PropertyOpaque{*json::parse_json_value(json)});
}
Value text(std::string_view value) {
    return Value(PropertyText{std::string(value)});
}

Source source_of(std::string_view type_id, const Props& props, std::string_view name = "Sound") {
    Source source;
    source.id = new_id();
    source.name = testing::test_name(name);
    source.type_id = std::string(type_id);
    for (const auto& [key, value] : props) {
        source.props.values.insert_or_assign(key, value);
    }
    return source;
}

audio::InputKind problem(std::string reason) {
    return audio::input_kind::CaptureProblem{std::move(reason)};
}
audio::InputKind application(std::string executable, std::string name,
                             std::optional<std::string> bundle = std::nullopt) {
    return audio::input_kind::Application{
        audio::ApplicationIdentity{std::move(executable), std::move(bundle), std::move(name)}};
}
audio::InputKind device(std::string reference) {
    return audio::input_kind::Device{std::move(reference)};
}

audio::AudioDevice listed(std::string id, std::string name, bool input) {
    audio::AudioDevice d;
    d.id = std::move(id);
    d.name = std::move(name);
    d.is_input = input;
    d.is_output = !input;
    return d;
}

struct Case {
    const char* what;
    Source source;
    audio::InputKind kind;
};

TEST(ResolveAudioSourceCapture, ApplicationSourcesTakeTheirIdentityOrRule) {
    const std::string null_complaint =
        "invalid application audio identity: " +
        audio::read_application_identity(json::Value(nullptr)).error().text();
    const auto game = application("game.exe", "Game");
    const std::vector<Case> cases = {
        {"an except rule with no applications",
         source_of("tandra.audio_output", {{"application_mode", text("except")}}),
         audio::input_kind::ApplicationList{audio::ApplicationRule{{}, audio::RuleMode::Except}}},
        {"an only rule with no applications",
         source_of("tandra.audio_output",
                   {{"application_mode", text("only")}, {"applications", opaque("[]")}}),
         problem("select the applications to capture")},
        {"an only rule whose one identity is unusable",
         source_of("tandra.audio_output",
                   {{"application_mode", text("only")},
                    {"applications", opaque(R"([{"executable":"x.exe","name":" "}])")}}),
         problem("select the applications to capture")},
        {"an only rule with an identity",
         source_of("tandra.audio_output",
                   {{"application_mode", text("only")},
                    {"applications", opaque(R"([["game.exe",null,"Game"]])")}}),
         audio::input_kind::ApplicationList{
             audio::ApplicationRule{{audio::ApplicationIdentity{"game.exe", std::nullopt, "Game"}},
                                    audio::RuleMode::Only}}},
        {"an identity",
         source_of("tandra.audio_output", {{"application", opaque(R"({"executable":"game.exe",
                                                              "name":"Game"})")}}),
         game},
        {"an identity as null", source_of("tandra.audio_output", {{"application", opaque("null")}}),
         problem(null_complaint)},
        {"an empty identity", source_of("tandra.audio_output", {{"application", opaque("{}")}}),
         problem("select an application to capture")},
        {"an identity without a name",
         source_of("tandra.audio_output",
                   {{"application", opaque(R"({"executable":"game.exe","name":""})")}}),
         problem("select an application to capture")},
        {"an identity as text", source_of("tandra.audio_output", {{"application", text("game")}}),
         problem("invalid application audio identity")},
        {"an imported capture naming its window",
         source_of("tandra.audio_output",
                   {{"obs_id", text("wasapi_process_output_capture")},
                    {"obs_settings", opaque(R"({"window":"Game:GameClass:game.exe"})")}},
                   "Game sound"),
         application("game.exe", "Game sound")},
        {"an imported capture naming no window",
         source_of("tandra.audio_output", {{"obs_id", text("wasapi_process_output_capture")}}),
         problem("select an application to capture")},
    };
    DeviceResolutionCache cache(std::make_shared<audio::NullHost>());
    const auto now = std::chrono::steady_clock::now();
    for (const Case& c : cases) {
        EXPECT_TRUE(source_captures_application(c.source)) << c.what;
        EXPECT_EQ(cache.resolve_audio_source_capture(c.source, now), c.kind) << c.what;
    }
    EXPECT_FALSE(source_captures_application(source_of("tandra.audio_output", {})));
}

TEST(ResolveAudioSourceCapture, DevicesFollowImportsStoredIdentitiesAndThePermission) {
    auto host = std::make_shared<audio::NullHost>();
    host->add_device(listed("null:usb_mic", "USB Mic", true));
    host->add_device(listed("null:speakers", "Speakers", false));
    host->set_default_output("null:speakers");
    DeviceIdentity stored;
    stored.device_class = "audio_input";
    stored.backend = "pipewire";
    stored.id = "pipewire:old_mic";
    stored.name = "Old Mic";
    stored.serial = "S1";
    audio::DeviceIdentity engine_stored;
    engine_stored.device_class = "audio_input";
    engine_stored.backend = "pipewire";
    engine_stored.id = "pipewire:old_mic";
    engine_stored.name = "Old Mic";
    engine_stored.serial = "S1";
    const Value identity = Value(PropertyOpaque{identity_to_json(stored)});
    struct PermissionCase {
        const char* what;
        bool microphones;
        Source source;
        audio::InputKind kind;
    };
    const std::vector<PermissionCase> cases = {
        {"an imported device id", true,
         source_of("tandra.audio_input", {{"obs_settings", opaque(R"({"device_id":"usb"})")}}),
         device("null:usb_mic")},
        {"its own device before the imported one", true,
         source_of("tandra.audio_input",
                   {{"device", text("gone")}, {"obs_settings", opaque(R"({"device_id":"usb"})")}}),
         problem("the device it used (gone) isn't connected")},
        {"a stored identity on a named device", true,
         source_of("tandra.audio_input",
                   {{"device", text("pipewire:old_mic")}, {"device_identity", identity}}),
         audio::input_kind::Identity{engine_stored}},
        {"a stored identity on the default", true,
         source_of("tandra.audio_input",
                   {{"device", text("default")}, {"device_identity", identity}}),
         device("")},
        {"a stored identity that does not read", true,
         source_of("tandra.audio_input",
                   {{"device", text("usb")}, {"device_identity", text("mic")}}),
         problem(std::string(invalid_identity_text))},
        {"an input without permission", false, source_of("tandra.audio_input", {}),
         problem(std::string(microphone_permission_text))},
        {"an output without permission", false,
         source_of("tandra.audio_output", {{"device", text("default")}}), device("null:speakers")},
        {"an application without permission", false,
         source_of("tandra.audio_input", {{"application", opaque(R"(["game.exe",null,"Game"])")}}),
         application("game.exe", "Game")},
    };
    const auto now = std::chrono::steady_clock::now();
    for (const PermissionCase& c : cases) {
        DeviceResolutionCache cache(host);
        cache.set_microphones_allowed(c.microphones);
        EXPECT_EQ(cache.resolve_audio_source_capture(c.source, now), c.kind) << c.what;
    }
}

TEST(ResolveCameraSound, TakesItsOwnStreamItsPairedOrChosenInputOrSaysWhyNot) {
    auto host = std::make_shared<audio::NullHost>();
    host->add_device(listed("null:usb_mic", "USB Mic", true));
    host->add_device(listed("null:speakers", "Speakers", false));
    DeviceIdentity webcam;
    webcam.device_class = "video";
    webcam.name = "Webcam";
    DeviceIdentity modelled = webcam;
    modelled.model = "C920";
    DeviceIdentity mic;
    mic.device_class = "audio_input";
    mic.id = "pipewire:cam_mic";
    mic.name = "Cam Mic";
    const auto stored = [](const DeviceIdentity& identity) {
        return Value(PropertyOpaque{identity_to_json(identity)});
    };
    const std::vector<Case> cases = {
        {"automatic on its own stream",
         source_of("tandra.camera",
                   {{"audio_device", text("auto")}, {"audio_identity", text("device")}}),
         audio::input_kind::Pushed{}},
        {"automatic, paired",
         source_of("tandra.camera",
                   {{"audio_device", text("auto")}, {"audio_identity", stored(mic)}}),
         audio::input_kind::Identity{mic}},
        {"off, yet paired",
         source_of("tandra.camera",
                   {{"audio_device", text("none")}, {"audio_identity", stored(mic)}}),
         audio::input_kind::Identity{mic}},
        {"automatic without a device", source_of("tandra.camera", {{"audio_device", text("auto")}}),
         problem("Choose its device first; its sound comes with it")},
        {"automatic, no sound found, by name",
         source_of("tandra.camera", {{"audio_device", text("auto")},
                                     {"audio_identity", text("none")},
                                     {"device_identity", stored(webcam)}}),
         problem("Waiting for Webcam to be connected; its sound comes with it")},
        {"automatic, undecided, by model",
         source_of("tandra.camera",
                   {{"audio_device", text("auto")}, {"device_identity", stored(modelled)}}),
         problem("Waiting for C920 to be connected; its sound comes with it")},
        {"a chosen input", source_of("tandra.camera", {{"audio_device", text("usb")}}),
         device("null:usb_mic")},
        {"a chosen output", source_of("tandra.camera", {{"audio_device", text("Speakers")}}),
         problem("the audio device it was set to (Speakers) isn't connected")},
        {"off", source_of("tandra.camera", {{"audio_device", text("none")}}),
         problem("its sound is off")},
        {"not decided", source_of("tandra.camera", {}), problem("its sound is off")},
    };
    const auto now = std::chrono::steady_clock::now();
    for (const Case& c : cases) {
        DeviceResolutionCache cache(host);
        EXPECT_EQ(cache.resolve_camera_sound(c.source, now), c.kind) << c.what;
        cache.set_microphones_allowed(false);
        EXPECT_EQ(cache.resolve_camera_sound(c.source, now),
                  problem(std::string(microphone_permission_text)))
            << c.what;
    }
}

TEST(ResolveCameraSound, AMissingChosenInputIsAskedForAgainAfterThreeSeconds) {
    auto host = std::make_shared<audio::NullHost>();
    DeviceResolutionCache cache(host);
    const Source camera = source_of("tandra.camera", {{"audio_device", text("usb")}});
    const auto start = std::chrono::steady_clock::now();
    const audio::InputKind missing =
        problem("the audio device it was set to (usb) isn't connected");
    EXPECT_EQ(cache.resolve_camera_sound(camera, start), missing);
    host->add_device(listed("null:usb_mic", "USB Mic", true));
    EXPECT_EQ(cache.resolve_camera_sound(camera, start + 2999ms), missing);
    EXPECT_EQ(cache.resolve_camera_sound(camera, start + 3s), device("null:usb_mic"));
}

// A media file's sound is handed over ahead of its time, the whole lead of it; the sound other
// sources push themselves (a web page's, a camera's own) comes as it is due.
TEST(ResolveSourceSound, AMediaFileReadsAheadAndOtherPushedSoundComesAsItIsDue) {
    DeviceResolutionCache cache(std::make_shared<audio::NullHost>());
    const auto now = std::chrono::steady_clock::now();
    const std::vector<Case> cases = {
        {"a media file", source_of("tandra.media", {}),
         audio::input_kind::Pushed{48000, 2, file_sound_lead_ms}},
        {"a web page", source_of("tandra.web", {}), audio::input_kind::Pushed{}},
        {"a camera on its own stream",
         source_of("tandra.camera",
                   {{"audio_device", text("auto")}, {"audio_identity", text("device")}}),
         audio::input_kind::Pushed{}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cache.resolve_source_sound(c.source, now), c.kind) << c.what;
        if (c.source.type_id != "tandra.camera") {
            EXPECT_EQ(source_sound_kind(c.source), c.kind) << c.what;
        }
    }
}

TEST(SourceSoundApplication, TakesThePickedApplicationOrTheWindowsProgram) {
    const auto window = [](std::string_view type, std::string_view text_value, Props more = {}) {
        more.emplace_back("window", text(text_value));
        return source_of(type, more);
    };
    const std::vector<Case> cases = {
        {"a window", window("tandra.window_capture", "Notes:Editor:notes.exe"),
         application("notes.exe", "notes.exe")},
        {"escaped fields", window("tandra.window_capture", "A#3AB:C#22:we#3Aird.exe "),
         application("we:ird.exe", "we:ird.exe")},
        {"no window", source_of("tandra.window_capture", {}), problem("no window chosen")},
        {"a window without its program", window("tandra.window_capture", "Notes:Editor: "),
         problem("the window doesn't name its program")},
        {"an imported window",
         source_of("tandra.window_capture",
                   {{"obs_settings", opaque(R"({"window":"Notes:Editor:notes.exe"})")}}),
         application("notes.exe", "notes.exe")},
        {"a game under Wine from Steam",
         window("tandra.game_capture", " Space Game :steam_app_123:wine64-preloader"),
         application("steam_app_123", "Space Game")},
        {"Wine without a Steam class",
         window("tandra.game_capture", "Space Game:Game:wine64-preloader"),
         application("wine64-preloader", "wine64-preloader")},
        {"a game following any full-screen game",
         source_of("tandra.game_capture", {{"capture_mode", text("any_fullscreen")}}),
         problem("waiting for a game: start one, or bring it to the front")},
        {"a picked application",
         window("tandra.window_capture", "Notes:Editor:notes.exe",
                {{"sound_application", opaque(R"(["player","org.player","Player"])")}}),
         application("player", "Player", "org.player")},
        {"a picked application as null",
         window("tandra.window_capture", "Notes:Editor:notes.exe",
                {{"sound_application", opaque("null")}}),
         application("notes.exe", "notes.exe")},
        {"a picked application as text",
         window("tandra.window_capture", "Notes:Editor:notes.exe",
                {{"sound_application", text("player")}}),
         problem("invalid sound app: choose it again")},
        {"a picked application that is unusable",
         window("tandra.window_capture", "Notes:Editor:notes.exe",
                {{"sound_application", opaque(R"({"executable":"","name":"P"})")}}),
         problem("select an application to capture")},
        {"a picked application that does not read",
         window("tandra.window_capture", "Notes:Editor:notes.exe",
                {{"sound_application", opaque("7")}}),
         problem("invalid sound app: " +
                 audio::read_application_identity(*json::parse_json_value("7")).error().text())},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(source_sound_application(c.source), c.kind) << c.what;
    }
    // A game whose program the capture already knows keeps the Steam id as its name.
    EXPECT_EQ(
        source_sound_application(
            window("tandra.game_capture", "Space Game:steam_app_123:wine64-preloader"), "game.exe"),
        application("steam_app_123", "steam_app_123"));
}

}  // namespace
}  // namespace tandra
