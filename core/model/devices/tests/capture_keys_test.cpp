// The capture keys that tell sources capturing the same thing, and the name stems of look-alikes.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/devices/capture_keys.h"
#include "model/devices/duplicate_keys.h"

namespace tandra {
namespace {

Value text(std::string t) {
    return Value{PropertyText{std::move(t)}};
}

Value imported(std::string_view json_text) {
    return Value{PropertyOpaque{*json::parse_json_value(json_text)}};
}

Source source(std::string type_id, std::initializer_list<std::pair<std::string, Value>> props) {
    Source s;
    s.type_id = std::move(type_id);
    for (const auto& [key, value] : props) {
        s.props.values.insert_or_assign(key, value);
    }
    return s;
}

TEST(CaptureKey, EachTypeReadsItsSettingsOwnFirstThenImported) {
    const Uuid mirrored = *parse_uuid_opt("0192f3a0-7a5e-7000-8000-0000000000aa");
    struct Case {
        const char* what;
        Source source;
        std::optional<std::string> key;
    };
    const Case cases[] = {
        {"ndi defaults", source("tandra.ndi", {{"ndi_name", text("Studio PC (Cam)")}}),
         "Studio PC (Cam)|1-2|highest"},
        {"ndi all three",
         source("tandra.ndi", {{"ndi_name", text("A")},
                               {"audio_channels", Value{PropertyEnum{"3-4"}}},
                               {"bandwidth", text("lowest")}}),
         "A|3-4|lowest"},
        {"ndi without a name", source("tandra.ndi", {{"bandwidth", text("lowest")}}), std::nullopt},
        {"media file", source("tandra.media", {{"file", Value{PropertyPath{"C:\\Clips\\Intro.MP4"}}}}),
         "c:/clips/intro.mp4"},
        {"image imported",
         source("tandra.image", {{"obs_settings", imported(R"({"local_file": " c:/clips/intro.mp4"})")}}),
         "c:/clips/intro.mp4"},
        {"blank own file falls back",
         source("tandra.media", {{"file", text("   ")},
                                 {"obs_settings", imported(R"({"input": "rtmp://X"})")}}),
         "rtmp://x"},
        {"camera path lower-cased", source("tandra.camera", {{"device_path", text("\\\\?\\USB#Cam")}}),
         "\\\\?\\usb#cam"},
        {"camera device", source("tandra.camera", {{"device", text("Cam")}}), "cam"},
        {"mirror", source("tandra.mirror", {{"source", Value{PropertyNodeRef{mirrored}}}}),
         "0192f3a0-7a5e-7000-8000-0000000000aa"},
        {"mirror of nothing", source("tandra.mirror", {{"source", Value{PropertyNodeRef{}}}}),
         std::nullopt},
        {"browser url kept as typed", source("tandra.browser", {{"url", Value{PropertyUrl{"https://A.tv/x"}}}}),
         "https://A.tv/x"},
        {"browser imported file",
         source("tandra.browser", {{"obs_settings", imported(R"({"local_file": "C:\\Page.HTML"})")}}),
         "c:/page.html"},
        {"audio input imported", source("tandra.audio_input", {{"obs_settings", imported(R"({"device_id": "{0.0.1}"})")}}),
         "{0.0.1}"},
        {"audio output prefers the imported window",
         source("tandra.audio_output", {{"device", text("Speakers")},
                                        {"obs_settings", imported(R"({"window": "T:C:game.exe"})")}}),
         "T:C:game.exe"},
        {"audio output own device", source("tandra.audio_output", {{"device", text("Speakers")}}),
         "Speakers"},
        {"game in front",
         source("tandra.game_capture", {{"capture_mode", text("any_fullscreen")}}),
         "whichever game is in front"},
        {"window", source("tandra.window_capture", {{"window", text("My #22 Game:Cls:D#3A\\G\\Game.EXE")}}),
         "game.exe (my # game)"},
        {"window without one", source("tandra.window_capture", {}), std::nullopt},
        {"display imported", source("tandra.display_capture", {{"obs_settings", imported(R"({"monitor": 2})")}}),
         std::nullopt},
        {"display imported id", source("tandra.display_capture", {{"obs_settings", imported(R"({"monitor_id": "M1"})")}}),
         "M1"},
        {"a text has no key", source("tandra.text", {{"file", text("a.txt")}}), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(capture_key(c.source), c.key) << c.what;
    }
}

TEST(PropertyText, ReadsEachKindAsComparableText) {
    EXPECT_EQ(property_text(nullptr), std::nullopt);
    const Value values[] = {Value{PropertyEnum{" a "}}, Value{PropertyPath{"\u3000"}},
                            Value{PropertyOpaque{json::Value()}}, Value{int64_t{3}},
                            Value{PropertyOpaque{*json::parse_json_value(R"({"b": [1]})")}}};
    const std::optional<std::string> expected[] = {"a", std::nullopt, std::nullopt, std::nullopt,
                                                   R"({"b":[1]})"};
    for (size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(property_text(&values[i]), expected[i]) << i;
    }
    const Value settings = imported(R"({"url": "  x ", "n": 1, "blank": " "})");
    EXPECT_EQ(obs_setting_text(&settings, "url"), "x");
    EXPECT_EQ(obs_setting_text(&settings, "n"), std::nullopt);
    EXPECT_EQ(obs_setting_text(&settings, "blank"), std::nullopt);
    const Value not_opaque = text(R"({"url": "x"})");
    EXPECT_EQ(obs_setting_text(&not_opaque, "url"), std::nullopt);
    EXPECT_EQ(path_key("C:\\ΟΔΟΣ\\A"), "c:/οδος/a");
}

TEST(NameStem, CutsCopyMarksAndNumbersUntilNothingChanges) {
    const std::pair<const char*, const char*> cases[] = {
        {"Camera 2", "camera"},     {"camera_02", "camera"}, {"Camera (3)", "camera"},
        {"Camera copy", "camera"},  {"Camera-copy 2", "camera"}, {"Cam2", "cam2"},
        {"2024", "2024"},           {"Scene #2", "scene"},   {"#2", ""},
        {"Camera (x)", "camera (x)"}, {" Intro copy (2) ", "intro"}};
    for (const auto& [name, stem] : cases) {
        EXPECT_EQ(base_name_key(name), stem) << name;
    }
}

}  // namespace
}  // namespace tandra
