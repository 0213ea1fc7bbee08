// The sound OBS kept beside a source's settings: which kinds carry any, and its volume,
// balance, sync, tracks, monitoring and mono; web pages OBS played to the speakers.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "import-obs/sources/source_audio.h"
#include "import_fixtures.h"

namespace tandra {
namespace {
namespace source_audio_cases {


TEST(ObsSourceAudio, TheEntrysSoundMembersBecomeItsAudioSettings) {
    struct Case {
        std::string_view entry;
        std::optional<float> gain_db;
        float pan;
        uint32_t tracks;
        Monitor monitor;
        bool mono;
        double sync;
    };
    const Case cases[] = {
        {R"({})", 0.0f, 0.5f, 1, Monitor::off, false, 0},
        {R"({"volume":0.5,"balance":1.5,"mixers":0,"monitoring_type":2,"flags":2,
             "sync":150000000})",
         static_cast<float>(20 * std::log10(0.5)), 1.0f, 0, Monitor::monitor_and_output, true,
         0.15},
        {R"({"volume":0,"mixers":255,"monitoring_type":2.0,"flags":1})", std::nullopt, 0.5f, 63,
         Monitor::off, false, 0},
        {R"({"volume":1e-9,"mixers":-3,"monitoring_type":1})", -100.0f, 0.5f, 1,
         Monitor::monitor_only, false, 0},
        {R"({"volume":100,"balance":"left","mixers":2.0})", 26.0f, 0.5f, 1, Monitor::off, false, 0},
    };
    for (const Case& c : cases) {
        const AudioSettings audio = source_audio_settings(fx::parsed(c.entry));
        ASSERT_EQ(audio.gain_db.has_value(), c.gain_db.has_value()) << c.entry;
        if (c.gain_db) {
            EXPECT_NEAR(*audio.gain_db, *c.gain_db, 1e-4) << c.entry;
        }
        EXPECT_EQ(audio.pan, c.pan) << c.entry;
        EXPECT_EQ(audio.tracks, c.tracks) << c.entry;
        EXPECT_EQ(audio.monitor, c.monitor) << c.entry;
        EXPECT_EQ(audio.mono, c.mono) << c.entry;
        EXPECT_NEAR(audio.sync_offset, c.sync, 1e-12) << c.entry;
        EXPECT_EQ(audio.monitor_when, MonitorWhen::on_air);
        EXPECT_TRUE(audio.stem);
    }
    EXPECT_EQ(source_audio_settings(fx::parsed("[]")).gain_db, 0.0f);
}

TEST(ObsSourceAudio, OnlyKindsThatCarrySoundGetAudioAndPagesPlayedToTheSpeakersAreMarked) {
    struct Case {
        std::string_view entry;
        bool audio;
        bool to_speakers;
    };
    const Case cases[] = {
        {R"({"id":"ffmpeg_source"})", true, false},
        {R"({"id":"pulse_output_capture"})", true, false},
        {R"({"id":"ndi_source","settings":{"ndi_audio":false}})", false, false},
        {R"({"id":"ndi_source","settings":{"ndi_audio":0}})", true, false},
        {R"({"id":"ndi_source"})", true, false},
        {R"({"id":"game_capture"})", false, false},
        {R"({"id":"window_capture","settings":{"capture_audio":true}})", true, false},
        {R"({"id":"v4l2_input"})", false, false},
        {R"({"id":"image_source"})", false, false},
        {R"({"id":"browser_source","monitoring_type":2})", true, true},
        {R"({"id":"browser_source","monitoring_type":2,"settings":{"reroute_audio":true}})", true,
         false},
    };
    for (const Case& c : cases) {
        const json::Value entry = fx::parsed(c.entry);
        const SourceSound sound =
            source_sound(entry, entry.find("id")->if_string() ? *entry.find("id")->if_string() : "");
        EXPECT_EQ(sound.audio.has_value(), c.audio) << c.entry;
        EXPECT_EQ(sound.to_speakers, c.to_speakers) << c.entry;
        if (sound.audio && std::string_view(c.entry).find("browser") != std::string_view::npos) {
            EXPECT_EQ(sound.audio->monitor,
                      c.to_speakers ? Monitor::off : Monitor::monitor_and_output)
                << c.entry;
        }
    }
}

TEST(ObsSourceAudio, PagesThatPlaySoundsAreKnownByTheirAddress) {
    for (std::string_view loud : {"https://streamlabs.com/ALERTBOX/x", "https://x/tts?v=1",
                                  "file:///C:/music/track.MP3", "https://x/songrequest/widget",
                                  "https://jukebox.example/play"}) {
        EXPECT_TRUE(page_may_make_sound(loud)) << loud;
    }
    for (std::string_view quiet : {"", "https://x/chat", "https://x/ttsx", "https://x/mp3player",
                                   "https://x/clock"}) {
        EXPECT_FALSE(page_may_make_sound(quiet)) << quiet;
    }
}

TEST(ObsSourceAudio, TheSourcePhaseKeepsSoundLocksAndSilencesQuietPages) {
    const ImportedCollection done = fx::imported(R"({"sources":[
        {"id":"ffmpeg_source","name":"Clip","volume":0.5,
         "private_settings":{"volume_locked":true}},
        {"id":"image_source","name":"Still","private_settings":{"volume_locked":true}},
        {"id":"browser_source","name":"Alerts","settings":{"url":"https://x/alerts"}},
        {"id":"browser_source","name":"Chat","settings":{"url":"https://x/chat"}},
        {"id":"browser_source","name":"Mixed","settings":{"url":"https://x/c",
                                                          "reroute_audio":true}}]})");
    const Source* clip = fx::source_named(done.collection, "Clip");
    ASSERT_TRUE(clip && clip->audio);
    EXPECT_NEAR(*clip->audio->gain_db, -6.0206, 1e-3);
    EXPECT_FALSE(fx::source_named(done.collection, "Still")->audio.has_value());
    EXPECT_EQ(done.report.locked_volumes, std::vector<std::string>{"Clip"});
    EXPECT_EQ(done.report.speaker_pages, std::vector<std::string>{"Alerts"});
    EXPECT_EQ(done.report.silent_pages, std::vector<std::string>{"Chat"});
    EXPECT_TRUE(std::holds_alternative<audio_presences::MarkedSilent>(
        fx::source_named(done.collection, "Chat")->audio_presence));
    EXPECT_FALSE(std::holds_alternative<audio_presences::MarkedSilent>(
        fx::source_named(done.collection, "Alerts")->audio_presence));
}

}  // namespace source_audio_cases
}  // namespace
}  // namespace tandra
