#include "model/edit/audio/audio_route_lists.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "json/testing/record_test_support.h"
#include "model/audio/audio_channels.h"
#include "model/records/sources/audio_group.h"
#include "model/edit/audio/audio_route.h"
#include "model/records/sources/audio_settings.h"
#include "model/automation/condition.h"
#include "model/audio/mix_track.h"
#include "model/edit/audio/mix_tracks.h"
#include "model/state/model_state.h"
#include "model/records/values/new_id.h"
#include "model/usage/sort_order.h"
#include "model/records/sources/source.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace testing;
using V = AudioVisibility;

TEST(AudioRouteLists, ExcludedEntriesGiveTheirSourcesInOrder) {
    const Uuid a = new_id();
    const Uuid b = new_id();
    const Uuid group = new_id();
    const std::vector<MixEntry> entries = {
        {.kind = MixEntryKind::excluded, .send = std::nullopt, .source = b},
        {.kind = MixEntryKind::send, .send = group, .source = a},
        {.kind = MixEntryKind::hidden_bucket, .send = std::nullopt, .source = a},
        {.keep = true,
         .stem = true,
         .kind = MixEntryKind::excluded,
         .send = std::nullopt,
         .source = a},
    };
    EXPECT_EQ(route_ids_of_kind_4(entries), (std::vector<Uuid>{b, a}));
    EXPECT_EQ(route_ids_of_kind_4({}), std::vector<Uuid>{});
}

TEST(AudioRouteLists, LabelsOfTheTracksMixedIntoTheVod) {
    const auto track = [](std::string name, std::optional<std::string> display,
                          std::optional<std::string> visibility = std::nullopt,
                          std::optional<std::string> role = std::nullopt,
                          std::optional<bool> exclude = std::nullopt) {
        MixTrack t;
        t.track_name = std::move(name);
        t.display_name = std::move(display);
        t.audio_visibility = std::move(visibility);
        t.role = std::move(role);
        t.exclude_from_vod = exclude;
        return t;
    };
    const std::vector<MixTrack> tracks = {
        track("program-mix", "Stream Mix", std::nullopt, "program"),
        track("src-0", "Mic", "public"),
        track("stem-0", "Mic", "public", "stem"),
        track("src-1", "Desk", "publicDropVod"),
        track("bucket-hidden-vod-drop", "Stingers (VOD-excluded)", "hiddenDropVod"),
        track("bucket-hidden-vod-keep", "Stingers", "hiddenKeepVod"),
        track("send-1", "", "public"),                          // its group is gone
        track("src-2", std::nullopt),                           // no visibility: in the VOD
        track("src-3", "Music", "public", std::nullopt, true),  // its own flag keeps it out
        track("src-4", "Game", "excludedFromStream", std::nullopt, false),
    };
    EXPECT_EQ(route_labels(tracks),
              (std::vector<std::string>{"Mic", "Stingers", "send-1", "src-2", "Game"}));
    EXPECT_EQ(route_labels({}), std::vector<std::string>{});
}

class RouteDescriptions : public ::testing::Test {
  protected:
    ModelState state = new_collection(1920, 1080, 60, "Scene");

    Uuid sounding(std::string_view name, V visibility, std::optional<Uuid> group = std::nullopt) {
        const Uuid id = add_source(state, name, "tandra.audio_input");
        edit_source(state, id, [&](Source& s) {
            s.audio = AudioSettings{};
            s.audio->gain_db = 0.0f;
            s.audio->visibility = visibility;
            s.audio->group = group;
        });
        return id;
    }
    Uuid send_group(std::string name) {
        const Uuid id = new_id();
        state.audio_groups =
            std::move(state.audio_groups)
                .set(id, share(AudioGroup{
                             .id = id, .name = std::move(name), .kind = AudioGroupKind::send}));
        return id;
    }
    static ChannelPlacement placed(const Uuid& id,
                                   ChannelPlacementKind kind = ChannelPlacementKind::own_stem,
                                   Uuid group = {}) {
        return ChannelPlacement{.kind = kind, .group = group, .id = id};
    }
};

TEST_F(RouteDescriptions, TransitionsRowFollowsTheTransitionSound) {
    struct Case {
        std::optional<V> visibility;
        RouteChoice choice;
    };
    const std::vector<Case> cases = {
        {std::nullopt, {RouteViewers::no_slider, true, true}},
        {V::public_, {RouteViewers::slider, true, true}},
        {V::public_drop_vod, {RouteViewers::slider, false, true}},
        {V::hidden_keep_vod, {RouteViewers::no_slider, true, true}},
        {V::hidden_drop_vod, {RouteViewers::no_slider, false, true}},
        {V::not_sent, {RouteViewers::not_sent, true, true}},
    };
    for (const Case& c : cases) {
        state.transition_audio = c.visibility;
        const std::vector<ChannelPlacement> plan = {placed(transitions_channel_id)};
        const AudioRoute expected{.source = transitions_channel_id,
                                  .name = "Transitions",
                                  .type_id = "tandra.transitions",
                                  .kind = "transitions",
                                  .current = c.choice,
                                  .suggested = c.choice,
                                  .send = std::nullopt,
                                  .music = false};
        EXPECT_EQ(route_descriptions(state, plan), std::vector<AudioRoute>{expected})
            << (c.visibility ? static_cast<int>(*c.visibility) : -1);
    }
}

TEST_F(RouteDescriptions, SourceRowsInPlanOrderWithTheGroupThePlanSendsThrough) {
    const Uuid bus = send_group("Band");
    const Uuid gone = new_id();
    const Uuid guitar = sounding("Guitar", V::public_, bus);
    const Uuid keys = sounding("Keys", V::public_, bus);  // its group has no track left
    const Uuid mic = sounding("Mic", V::hidden_keep_vod);
    const Uuid logo = add_source(state, "Logo");  // no sound: the bus describes nothing
    const std::vector<ChannelPlacement> plan = {
        placed(mic, ChannelPlacementKind::hidden),
        placed(logo),
        placed(guitar, ChannelPlacementKind::in_send_group, bus),
        placed(keys, ChannelPlacementKind::no_stem_left),
        placed(mic, ChannelPlacementKind::in_send_group, gone),
        placed(transitions_channel_id, ChannelPlacementKind::in_send_group, bus),
    };
    const std::vector<AudioRoute> rows = route_descriptions(state, plan);
    std::vector<std::pair<Uuid, std::optional<std::string>>> seen;
    for (const AudioRoute& row : rows) {
        seen.emplace_back(row.source, row.send);
    }
    using Seen = std::vector<std::pair<Uuid, std::optional<std::string>>>;
    EXPECT_EQ(seen, (Seen{{mic, std::nullopt},
                          {guitar, "Band"},
                          {keys, std::nullopt},
                          {mic, std::nullopt},
                          {transitions_channel_id, "Band"}}));
    std::optional<AudioRoute> described = source_audio_route(state, guitar);
    ASSERT_TRUE(described);
    EXPECT_EQ(rows[1], *described);
    EXPECT_EQ(route_descriptions(state, {}), std::vector<AudioRoute>{});
}

}  // namespace
}  // namespace tandra
