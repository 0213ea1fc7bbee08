// The catalog's audio tracks made from the live planner's mix entries.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "model/edit/audio/mix_tracks.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using testing::add_source;
using testing::edit_source;

struct Mix {
    ModelState state = new_collection(1920, 1080, 30, "Scene");

    Uuid sound(std::string_view name, AudioVisibility visibility = AudioVisibility::public_,
               float viewer_volume = 1.0f) {
        const Uuid id = add_source(state, name, "tandra.audio_input");
        edit_source(state, id, [&](Source& s) {
            s.audio = AudioSettings{};
            s.audio->visibility = visibility;
            s.audio->viewer_volume = viewer_volume;
        });
        return id;
    }

    std::vector<MixTrack> tracks(const std::vector<MixEntry>& entries) const {
        return build_mix_tracks(state, entries, false, 0);
    }
};

MixEntry entry(MixEntryKind kind, const Uuid& source, bool keep = true, bool stem = false) {
    return MixEntry{keep, stem, kind, std::nullopt, source};
}

std::vector<std::string> names(const std::vector<MixTrack>& tracks) {
    std::vector<std::string> out;
    for (const MixTrack& t : tracks) {
        out.push_back(t.track_name);
    }
    return out;
}

TEST(BuildMixTracks, NothingPlannedIsTheStreamMixAlone) {
    MixTrack program;
    program.track_name = "program-mix";
    program.display_name = "Stream Mix";
    program.role = "program";
    program.bit_rate_kbps = 128;
    program.kind = MixTrackKind::program;
    EXPECT_EQ(Mix().tracks({}), std::vector{program});
}

TEST(BuildMixTracks, OwnTracksBucketsAndStemsInPlannerOrder) {
    Mix mix;
    const Uuid voice = mix.sound("Voice", AudioVisibility::public_drop_vod, 0.5f);
    const Uuid ninth = mix.sound("Ninth");
    const Uuid quiet = mix.sound("Quiet", AudioVisibility::public_, 0.99995f);
    const Uuid sting = mix.sound("Sting", AudioVisibility::hidden_keep_vod);
    const Uuid gone = mix.sound("Gone", AudioVisibility::not_sent);
    const std::string v = uuid_text(voice);
    const std::string q = uuid_text(quiet);

    const std::vector<MixTrack> tracks = mix.tracks({
        entry(MixEntryKind::own_track, voice),
        entry(MixEntryKind::other_bucket, ninth, false),
        entry(MixEntryKind::excluded, gone),
        entry(MixEntryKind::own_track, quiet),
        entry(MixEntryKind::hidden_bucket, sting, true, true),
    });
    EXPECT_EQ(names(tracks),
              (std::vector<std::string>{"program-mix", "src-0-uuid:" + v,
                                        "src-overflow-other-novod", "src-1-uuid:" + q,
                                        "bucket-hidden-vod-keep",
                                        "stem-0-uuid:" + uuid_text(sting)}));
    // Something is left out, so the stream mix lists what it carries, in source order.
    std::vector<Uuid> heard = {voice, ninth, quiet, sting};
    std::ranges::sort(heard);
    EXPECT_EQ(tracks[0].members, heard);

    const MixTrack& own = tracks[1];
    EXPECT_EQ(own.display_name, "Voice");
    EXPECT_EQ(own.source_id, "uuid:" + v);
    EXPECT_EQ(own.audio_visibility, "publicDropVod");
    EXPECT_EQ(own.exclude_from_vod, true);
    EXPECT_EQ(own.default_volume, 0.5);
    EXPECT_EQ(own.members, std::vector{voice});
    EXPECT_EQ(own.on_air, false);
    EXPECT_EQ(tracks[3].default_volume, std::nullopt);
    EXPECT_EQ(tracks[3].exclude_from_vod, false);

    EXPECT_EQ(tracks[2].display_name, "Other (not in VOD)");
    EXPECT_EQ(tracks[2].members, std::vector{ninth});
    EXPECT_EQ(tracks[4].display_name, "Sting");
    EXPECT_EQ(tracks[4].on_air, std::nullopt);
    EXPECT_EQ(tracks[5].role, "stem");
    EXPECT_EQ(tracks[5].exclude_from_vod, true);
    EXPECT_EQ(tracks[5].audio_visibility, "hiddenKeepVod");
}

TEST(BuildMixTracks, ViewerVolumeIsClampedAndRoundedToTwoPlaces) {
    const std::pair<float, std::optional<double>> cases[] = {
        {0.99995f, std::nullopt}, {0.5f, 0.5}, {0.996f, 1.0}, {1.7f, std::nullopt}};
    for (const auto& [volume, expected] : cases) {
        Mix mix;
        const Uuid id = mix.sound("S", AudioVisibility::public_, volume);
        EXPECT_EQ(mix.tracks({entry(MixEntryKind::own_track, id)})[1].default_volume, expected)
            << volume;
    }
}

TEST(BuildMixTracks, SendsGatherTheirMembersAndBucketsAreNamedByThem) {
    Mix mix;
    const Uuid group = new_id();
    mix.state.audio_groups = std::move(mix.state.audio_groups)
                                 .set(group, share(AudioGroup{group, "Friends", AudioGroupKind::send,
                                                              AudioVisibility::hidden_drop_vod, 0}));
    const Uuid a = mix.sound("A");
    const Uuid b = mix.sound("B");
    MixEntry to_send = entry(MixEntryKind::send, a);
    to_send.send = group;
    MixEntry also = to_send;
    also.source = b;

    std::vector<MixEntry> entries = {to_send, also};
    for (const char* name : {"Airhorn", "Drumroll", "Airhorn", "Applause", "Boo"}) {
        entries.push_back(entry(MixEntryKind::hidden_bucket,
                                mix.sound(name, AudioVisibility::hidden_drop_vod), false));
    }
    const std::vector<MixTrack> tracks = mix.tracks(entries);
    ASSERT_EQ(names(tracks), (std::vector<std::string>{"program-mix", "send-" + uuid_text(group),
                                                       "bucket-hidden-vod-drop"}));
    EXPECT_EQ(tracks[1].display_name, "Friends");
    EXPECT_EQ(tracks[1].audio_visibility, "hiddenDropVod");
    EXPECT_EQ(tracks[1].exclude_from_vod, true);
    EXPECT_EQ(tracks[1].members, (std::vector{a, b}));
    EXPECT_EQ(tracks[1].kind, MixTrackKind::send);
    EXPECT_EQ(tracks[2].display_name, "Airhorn, Drumroll, Applause and 1 more (not in VOD)");
}

}  // namespace
}  // namespace tandra
