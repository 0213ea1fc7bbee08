// The stems as Quillet tracks, and what going live over Quillet answers and logs.

#include "quillet/golive/quillet_reply.h"

#include <gtest/gtest.h>

#include <cmath>

#include "json/write.h"

namespace tandra::quillet {
namespace {

MixTrack stem(std::string name, std::optional<std::string> display) {
    MixTrack track;
    track.track_name = std::move(name);
    track.display_name = std::move(display);
    return track;
}

TEST(QuilletTracks, TheTrackDetailsCopyTheStemFieldByField) {
    MixTrack full = stem("source-1", "Mic");
    full.group_id = "g";
    full.group_name = "Band";
    full.source_id = "uuid:0192f3a0-7a5e-7000-8000-000000000001";
    full.audio_visibility = "publicDropVod";
    full.role = "stem";
    full.default_volume = 0.5;
    full.default_muted = true;
    full.exclude_from_vod = false;
    full.on_air = false;
    const TrackDetails details = to_track_meta(full);
    EXPECT_EQ(details.display_name, "Mic");
    EXPECT_EQ(details.group_id, "g");
    EXPECT_EQ(details.group_name, "Band");
    EXPECT_EQ(details.source_id, full.source_id);
    EXPECT_EQ(details.audio_visibility, "publicDropVod");
    EXPECT_EQ(details.role, "stem");
    EXPECT_EQ(details.default_volume, 0.5);
    EXPECT_EQ(details.default_muted, 1);
    EXPECT_EQ(details.exclude_from_vod, 0);
    EXPECT_EQ(details.on_air, 0);

    const TrackDetails bare = to_track_meta(stem("program", std::nullopt));
    EXPECT_TRUE(std::isnan(bare.default_volume));
    EXPECT_EQ(bare.default_muted, -1);
    EXPECT_EQ(bare.exclude_from_vod, -1);
    EXPECT_EQ(bare.on_air, on_air_unset);
    EXPECT_FALSE(bare.display_name);
}

TEST(QuilletTracks, ThreeStemsAreFedAsZeroAHundredAndAHundredAndOne) {
    MixTrack mic = stem("mic", "Mic");
    mic.members = std::vector<Uuid>{};
    const auto tracks = quillet_audio_tracks({stem("program", "Stream"), mic, stem("game", {})});
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_EQ(tracks[0].feed, 0u);
    EXPECT_EQ(tracks[1].feed, 100u);
    EXPECT_EQ(tracks[2].feed, 101u);
    EXPECT_FALSE(tracks[0].sources);
    EXPECT_TRUE(tracks[1].sources);
    EXPECT_EQ(tracks[1].name, "mic");
}

TEST(QuilletReply, TheOnAirReplyShowsTheHostTheRungsAndTheTracks) {
    OnAirQuillet on_air;
    on_air.ingest_host = "ingest.example";
    on_air.width = 1920;
    on_air.height = 1080;
    on_air.ladder = build_quality_ladder(1920, 1080, 60, 4, 6000);
    on_air.custom = true;
    on_air.encoder = "x264";
    on_air.tracks = quillet_audio_tracks({stem("program", "Stream"), stem("game", {})});
    EXPECT_EQ(json::to_compact_text(quillet_on_air_reply(on_air)),
              R"({"audio_tracks":[{"display_name":"Stream","name":"program"},)"
              R"({"display_name":"","name":"game"}],"bitrate":"custom","canvas":"main",)"
              R"("destination":"Orbisk","encoder":"x264","height":1080,"ingest":"ingest.example",)"
              R"("kbps":6000,"ok":true,"protocol":"quillet","rung_kbps":[6000,3400,1150],)"
              R"("rungs":["1080p60","720p","480p"],"width":1920})");
}

TEST(QuilletReply, TheBitrateLineNamesTheModeAndTheRungs) {
    const auto automatic = build_quality_ladder(1280, 720, 30, 4, std::nullopt);
    EXPECT_EQ(quillet_bitrate_line(std::nullopt, automatic),
              "[tandra-live] Quillet bitrate automatic: 720p 1280x720 2500 kb/s, 480p 852x480 "
              "1000 kb/s\n");
    const auto custom = build_quality_ladder(1280, 720, 30, 1, 3000);
    EXPECT_EQ(quillet_bitrate_line(3000, custom),
              "[tandra-live] Quillet bitrate custom, top rung 3000 kb/s: 720p 1280x720 3000 kb/s\n");
    EXPECT_EQ(json::to_compact_text(sign_in_first_error()), R"({"error":"Sign in to Orbisk first."})");
}

}  // namespace
}  // namespace tandra::quillet
