// The catalog tracks asked for by name, planned from the collection as going live would plan them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/edit/audio/mix_tracks.h"
#include "model/usage/sort_order.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace tandra::testing;

struct Collection {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    Uuid scene = state.scenes.begin()->first;

    // A source with sound, shown in the scene on air.
    Uuid sounding(std::string_view name, AudioVisibility visibility) {
        const Uuid id = add_source(state, name, "tandra.audio_input");
        edit_source(state, id, [&](Source& s) {
            s.audio = AudioSettings{};
            s.audio->visibility = visibility;
        });
        add_layer(state, scene, item_contents::Source{id});
        return id;
    }

    // A stinger between two scenes gives the transitions a sound of their own.
    void add_stinger() {
        Stinger sting;
        sting.path = "/s.webm";
        Transition stinger;
        stinger.kind = sting;
        state.transition_pairs =
            std::move(state.transition_pairs).set({scene, add_scene(state, "Other")}, stinger);
    }
};

std::vector<std::string> names_of(const std::vector<MixTrack>& tracks) {
    std::vector<std::string> names;
    for (const MixTrack& track : tracks) {
        names.push_back(track.track_name);
    }
    return names;
}

TEST(MixTrackInfo, AnswersTheAskedTracksInRequestOrder) {
    Collection c;
    const Uuid alpha = c.sounding("Alpha", AudioVisibility::public_);
    const Uuid bravo = c.sounding("Bravo", AudioVisibility::hidden_keep_vod);
    const Uuid charlie = c.sounding("Charlie", AudioVisibility::not_sent);
    c.add_stinger();
    const std::string own = "src-0-uuid:" + uuid_text(alpha);
    const std::string bravo_stem = "stem-0-uuid:" + uuid_text(bravo);
    const std::string transitions_stem = "stem-1-uuid:" + uuid_text(transitions_channel_id);

    struct Case {
        bool stems;
        std::vector<std::string> asked;
        std::vector<std::string> answered;
    };
    const Case cases[] = {
        {false,
         {"bucket-hidden-vod-keep", "program-mix", "src-0-uuid:" + uuid_text(charlie), own},
         {"bucket-hidden-vod-keep", "program-mix", own}},
        // Stems only when wanted, and only for channels without a track of their own.
        {false, {bravo_stem}, {}},
        {true, {transitions_stem, "stem-0-uuid:" + uuid_text(alpha), bravo_stem},
         {transitions_stem, bravo_stem}},
        {true, {}, {}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(names_of(mix_track_info(c.state, k.stems, k.asked, 0)), k.answered)
            << "stems " << k.stems << ", first asked " << (k.asked.empty() ? "" : k.asked[0]);
    }

    const std::vector<std::string> asked = {"program-mix", own, "bucket-hidden-vod-keep"};
    const std::vector<MixTrack> tracks = mix_track_info(c.state, false, asked, 0);
    ASSERT_EQ(tracks.size(), 3u);
    // The source left out of the stream makes the stream mix list what it carries, the
    // transitions' sound last.
    std::vector<Uuid> heard = {alpha, bravo};
    std::ranges::sort(heard);
    heard.push_back(transitions_channel_id);
    EXPECT_EQ(tracks[0].members, heard);
    EXPECT_EQ(tracks[1].display_name, "Alpha");
    EXPECT_EQ(tracks[1].on_air, true);
    EXPECT_EQ(tracks[2].display_name, "Bravo, Transitions");
    EXPECT_EQ(tracks[2].members, (std::vector<Uuid>{bravo, transitions_channel_id}));
}

TEST(MixTrackInfo, ASendGroupPlannedByTheMixerBecomesOneTrack) {
    Collection c;
    const Uuid group = new_id();
    c.state.audio_groups =
        std::move(c.state.audio_groups)
            .set(group, share(AudioGroup{group, "Friends", AudioGroupKind::send,
                                         AudioVisibility::public_drop_vod, 0}));
    const Uuid a = c.sounding("A", AudioVisibility::public_);
    const Uuid b = c.sounding("B", AudioVisibility::public_);
    for (const Uuid& id : {a, b}) {
        edit_source(c.state, id, [&](Source& s) { s.audio->group = group; });
    }
    const std::vector<std::string> asked = {"send-" + uuid_text(group)};
    const std::vector<MixTrack> tracks = mix_track_info(c.state, true, asked, 0);
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0].display_name, "Friends");
    EXPECT_EQ(tracks[0].exclude_from_vod, true);
    EXPECT_EQ(tracks[0].members, (std::vector<Uuid>{a, b}));
}

}  // namespace
}  // namespace tandra
