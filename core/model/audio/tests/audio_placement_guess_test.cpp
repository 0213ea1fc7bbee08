// The folder and visibility a new source's sound is given from its type and name.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/audio/audio_placement_guess.h"

namespace tandra {
namespace {

TEST(GuessAudioPlacement, TheFirstRuleThatAppliesDecides) {
    constexpr auto pub = AudioVisibility::public_;
    constexpr auto keep = AudioVisibility::hidden_keep_vod;
    struct Case {
        const char* type_id;
        const char* name;
        AudioVisibility visibility;
        std::optional<std::string> folder;
    };
    const Case cases[] = {
        {"tandra.audio_input", "Music Mic", AudioVisibility::public_drop_vod, "Music"},
        {"tandra.color", "SPOTIFY", AudioVisibility::public_drop_vod, "Music"},
        {"tandra.audio_input", "Desk mic", pub, "Voice"},
        {"tandra.audio_application", "Discord", pub, "Voice"},
        {"tandra.audio_application", "Guest call", pub, "Voice"},
        {"tandra.audio_output", "Racing", pub, "Game"},
        {"tandra.chat", "Chat", pub, "Alerts"},
        {"tandra.browser_page", "Overlay", pub, "Alerts"},
        {"tandra.web", "Page", pub, "Alerts"},
        {"tandra.window_capture", "Editor", pub, "Game"},
        {"tandra.media", "Donation alert", pub, "Alerts"},
        {"tandra.media.clip", "Watts clip", pub, "Alerts"},
        {"tandra.slideshow", "Alert whoosh", keep, std::nullopt},
        {"tandra.media", "Intro video", keep, std::nullopt},
        {"tandra.mediaplayer", "Donation alert", pub, std::nullopt},
        {"tandra.camera", "Front", pub, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(guess_audio_placement(c.type_id, c.name),
                  (AudioPlacementGuess{c.visibility, c.folder}))
            << c.type_id << " " << c.name;
    }
}

TEST(GuessAudioPlacement, IsWrittenWithVisibilityFirstAndANullFolder) {
    EXPECT_EQ(json::to_compact(guess_audio_placement("tandra.media", "Intro")).value(),
              R"({"visibility":"hidden_keep_vod","folder":null})");
    EXPECT_EQ(json::to_compact(guess_audio_placement("tandra.audio_input", "Mic")).value(),
              R"({"visibility":"public","folder":"Voice"})");
}

TEST(AudioWordTests, KindsAndSoundsFollowTheirLists) {
    EXPECT_TRUE(name_sounds_like_music("My Lo-Fi beats"));
    EXPECT_FALSE(name_sounds_like_music("Camera"));
    EXPECT_TRUE(name_sounds_like_effect("Big SWOOSH"));
    EXPECT_FALSE(name_sounds_like_effect("Donation"));

    EXPECT_EQ(audio_source_kind("tandra.audio_output"), AudioSourceKind::audio);
    EXPECT_EQ(audio_source_kind("tandra.slideshow"), AudioSourceKind::media);
    EXPECT_EQ(audio_source_kind("tandra.media.x"), AudioSourceKind::media);
    EXPECT_EQ(audio_source_kind("tandra.chat"), AudioSourceKind::page);
    EXPECT_EQ(audio_source_kind("tandra.webcam"), AudioSourceKind::page);
    EXPECT_EQ(audio_source_kind("tandra.camera"), AudioSourceKind::other);
}

TEST(ChatHasAlertSound, NeedsASetAlertSoundPropertyOnAChat) {
    const auto chat = [](std::string key, Value value, std::string type_id = "tandra.chat") {
        Source source;
        source.type_id = std::move(type_id);
        source.props.values[std::move(key)] = std::move(value);
        return source;
    };
    EXPECT_FALSE(chat_has_alert_sound(chat("alert_sound.follow", Value{PropertyText{"  none  "}})));
    EXPECT_FALSE(chat_has_alert_sound(chat("alert_sound", Value{PropertyText{"   "}})));
    EXPECT_FALSE(chat_has_alert_sound(chat("alert_sounds", Value{PropertyText{"ding.wav"}})));
    EXPECT_FALSE(chat_has_alert_sound(chat("alert_sound", Value{PropertyEnum{"ding"}})));
    EXPECT_FALSE(chat_has_alert_sound(chat("alert_sound", Value{PropertyPath{"/s/ding.wav"}}, "tandra.browser")));
    EXPECT_TRUE(chat_has_alert_sound(chat("alert_sound", Value{PropertyPath{"/s/ding.wav"}})));
    EXPECT_TRUE(chat_has_alert_sound(chat("alert_sound.raid", Value{PropertyText{"None please"}})));
}

}  // namespace
}  // namespace tandra
