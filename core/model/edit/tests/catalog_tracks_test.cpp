// Catalog tracks as JSON, as the viewer mixer groups them, and as the VOD mix labels them.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "json/write.h"
#include "model/edit/audio/catalog_tracks.h"

namespace tandra {
namespace {

MixTrack program() {
    MixTrack t;
    t.track_name = "program-mix";
    t.display_name = "Stream Mix";
    t.role = "program";
    t.bit_rate_kbps = 128;
    t.kind = MixTrackKind::program;
    return t;
}

MixTrack track(std::string name, std::optional<std::string> visibility,
               std::optional<std::string> group_id = std::nullopt) {
    MixTrack t;
    t.track_name = std::move(name);
    t.audio_visibility = std::move(visibility);
    t.group_id = std::move(group_id);
    return t;
}

std::string catalog_text(const MixTrack& t) {
    return json::to_compact_text(catalog_track_json(t));
}

TEST(CatalogTrackJson, WritesOnlyWhatTheTrackHasInNameOrder) {
    EXPECT_EQ(catalog_text(program()),
              R"({"codec":"opus","displayName":"Stream Mix","numberOfChannels":2,"role":"program",)"
              R"("sampleRate":48000,"track":"program-mix"})");

    MixTrack stem = track("stem-0-uuid:x", "public");
    stem.role = "stem";
    stem.display_name = "";
    stem.exclude_from_vod = true;
    stem.default_volume = std::numeric_limits<double>::quiet_NaN();
    stem.default_muted = false;
    EXPECT_EQ(catalog_text(stem),
              R"({"audioVisibility":"public","codec":"opus","defaultMuted":false,)"
              R"("defaultVolume":null,"excludeFromVod":true,"numberOfChannels":2,"role":"stem",)"
              R"("sampleRate":48000,"track":"stem-0-uuid:x"})");

    MixTrack send = track("send-g", "hiddenKeepVod", "g");
    send.default_volume = 0.5;
    send.on_air = true;
    send.group_name = "Friends";
    EXPECT_EQ(catalog_text(send),
              R"({"audioVisibility":"hiddenKeepVod","codec":"opus","defaultVolume":0.5,)"
              R"("groupId":"g","groupName":"Friends","numberOfChannels":2,"onAir":true,)"
              R"("sampleRate":48000,"track":"send-g"})");
}

TEST(CatalogTrackTests, VodMixAndViewerOfferFollowRoleFlagAndVisibility) {
    struct Case {
        MixTrack track;
        bool in_vod;
        bool offered;
    };
    MixTrack excluded = track("x", "public");
    excluded.exclude_from_vod = true;
    MixTrack stem = track("s", std::nullopt);
    stem.role = "stem";
    const Case cases[] = {
        {program(), false, false},
        {stem, false, false},
        {excluded, false, true},
        {track("n", std::nullopt), true, true},
        {track("p", "public"), true, true},
        {track("pd", "publicDropVod"), false, true},
        {track("hk", "hiddenKeepVod"), true, false},
        {track("hd", "hiddenDropVod"), false, false},
        {track("e", "excludedFromStream"), true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(track_in_vod_mix(c.track), c.in_vod) << c.track.track_name;
        EXPECT_EQ(track_offered_to_viewers(c.track), c.offered) << c.track.track_name;
    }
}

TEST(MixerLayout, GroupsOfferedTracksByTrimmedIdAndLabelsTheVodMix) {
    MixTrack a = track("src-0", "public", " g1");
    a.group_name = " Band ";
    a.display_name = "Guitar";
    a.default_muted = true;
    a.default_volume = 0.25;
    MixTrack b = track("src-1", "public", "g1 ");
    b.display_name = "";
    MixTrack c = track("src-2", "public", "   ");
    MixTrack other = track("src-overflow-other-novod", "publicDropVod");
    other.display_name = "Other (not in VOD)";
    other.exclude_from_vod = true;
    other.kind = MixTrackKind::other;
    const MixTrack hidden = track("bucket-hidden-vod-keep", "hiddenKeepVod");

    const std::vector<MixTrack> tracks = {program(), a, b, c, other, hidden};
    const MixerLayout layout = mixer_layout(tracks);

    EXPECT_EQ(layout.count, 4u);
    EXPECT_TRUE(layout.several);
    ASSERT_EQ(layout.groups.size(), 1u);
    EXPECT_EQ(layout.groups[0].id, "g1");
    EXPECT_EQ(layout.groups[0].name, "Band");
    EXPECT_EQ(layout.groups[0].members,
              (std::vector<MixerMember>{
                  {"src-0", "Guitar", true, true, MixTrackKind::source, 0.25, {}},
                  {"src-1", "src-1", true, false, MixTrackKind::source, 1.0, {}}}));
    EXPECT_EQ(layout.ungrouped,
              (std::vector<MixerMember>{
                  {"src-2", "src-2", true, false, MixTrackKind::source, 1.0, {}},
                  {"src-overflow-other-novod", "Other (not in VOD)", false, false,
                   MixTrackKind::other, 1.0, {}}}));
    EXPECT_EQ(layout.vod_labels,
              (std::vector<std::string>{"Guitar", "src-1", "src-2", "bucket-hidden-vod-keep"}));

    EXPECT_FALSE(mixer_layout(std::vector{program(), a}).several);
}

}  // namespace
}  // namespace tandra
