#include "model/edit/audio/audio_route.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "json/record.h"
#include "tests/edit_test_support.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using edit_testing::committed;
using edit_testing::EditFixture;
namespace af = audio_fields;
using V = AudioVisibility;

class AudioRoutes : public EditFixture {
  public:  // the case tables reach the fixture through lambdas
    using EditFixture::state;
    Uuid sounding(std::string name, V visibility = V::public_, bool stem = true,
                  std::optional<Uuid> group = std::nullopt) {
        const Uuid id = new_id();
        AudioSettings audio;
        audio.gain_db = 0.0f;
        audio.visibility = visibility;
        audio.stem = stem;
        audio.group = group;
        EXPECT_TRUE(committed(edit({commands::CreateSource{.id = id,
                                                           .type_id = "tandra.audio_output",
                                                           .name = std::move(name),
                                                           .props = {},
                                                           .audio = audio}})));
        return id;
    }
    Uuid group(AudioGroupKind kind, V visibility) {
        const Uuid id = new_id();
        EXPECT_TRUE(committed(edit({commands::CreateAudioGroup{
            .id = id, .name = "Bus", .kind = kind, .send_visibility = visibility}})));
        return id;
    }
    void set_transition_audio(std::optional<V> visibility) {
        EXPECT_TRUE(committed(edit({commands::SetTransitionAudio{.visibility = visibility}})));
    }
    Uuid silent() { return add_source("Logo"); }
    const AudioGroup& group_record(const Uuid& id) const { return **state.audio_groups.find(id); }
};

// A fixture of its own for each case of a table.
struct Fresh final : AudioRoutes {
    void TestBody() override {}
};

Command set(const Uuid& source, AudioField field) {
    return commands::SetAudio{.source = source, .field = std::move(field)};
}

TEST_F(AudioRoutes, SetupCommandsChangeOnlyWhatDiffers) {
    struct Case {
        std::string name;
        std::function<Uuid(AudioRoutes&)> node;
        RouteChoice choice;
        std::function<std::vector<Command>(const Uuid&)> expected;
    };
    auto none = [](const Uuid&) { return std::vector<Command>{}; };
    const std::vector<Case> cases = {
        {"not sent whatever in_vod says", [](AudioRoutes& t) { return t.sounding("Mic"); },
         {RouteViewers::not_sent, false, true},
         [](const Uuid& id) { return std::vector<Command>{set(id, af::Visibility{V::not_sent})}; }},
        {"already matching", [](AudioRoutes& t) { return t.sounding("Mic", V::hidden_drop_vod); },
         {RouteViewers::no_slider, false, true}, none},
        {"stem alone differs", [](AudioRoutes& t) { return t.sounding("Mic"); },
         {RouteViewers::slider, true, false},
         [](const Uuid& id) { return std::vector<Command>{set(id, af::Stem{false})}; }},
        {"visibility before stem", [](AudioRoutes& t) { return t.sounding("Mic", V::public_, false); },
         {RouteViewers::slider, false, true},
         [](const Uuid& id) {
             return std::vector<Command>{set(id, af::Visibility{V::public_drop_vod}),
                                         set(id, af::Stem{true})};
         }},
        {"transitions unset count as hidden and kept",
         [](AudioRoutes&) { return transitions_channel_id; }, {RouteViewers::no_slider, true, true},
         none},
        {"transitions", [](AudioRoutes&) { return transitions_channel_id; },
         {RouteViewers::slider, true, false},
         [](const Uuid&) {
             return std::vector<Command>{commands::SetTransitionAudio{.visibility = V::public_}};
         }},
        {"source without sound", [](AudioRoutes& t) { return t.silent(); },
         {RouteViewers::not_sent, true, true}, none},
        {"unknown id", [](AudioRoutes&) { return new_id(); }, {RouteViewers::not_sent, true, true},
         none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh fresh;
        const Uuid node = c.node(fresh);
        EXPECT_EQ(audio_setup_commands(fresh.state, {{node, c.choice}}), c.expected(node));
    }
}

TEST_F(AudioRoutes, ToggleInVodSwitchesTheSendGroupElseTheSource) {
    struct Case {
        std::string name;
        std::function<std::pair<Uuid, std::vector<Command>>(AudioRoutes&)> setup;
    };
    auto toggled = [](V from, V to) {
        return [=](AudioRoutes& t) {
            const Uuid id = t.sounding("Mic", from);
            return std::pair{id, std::vector<Command>{set(id, af::Visibility{to})}};
        };
    };
    auto transitions = [](std::optional<V> from, std::optional<V> to) {
        return [=](AudioRoutes& t) {
            t.set_transition_audio(from);
            std::vector<Command> expected;
            if (to) {
                expected.push_back(commands::SetTransitionAudio{.visibility = *to});
            }
            return std::pair{transitions_channel_id, expected};
        };
    };
    const std::vector<Case> cases = {
        {"public", toggled(V::public_, V::public_drop_vod)},
        {"public without the recording", toggled(V::public_drop_vod, V::public_)},
        {"hidden and kept", toggled(V::hidden_keep_vod, V::hidden_drop_vod)},
        {"hidden and dropped", toggled(V::hidden_drop_vod, V::hidden_keep_vod)},
        {"not sent",
         [](AudioRoutes& t) { return std::pair{t.sounding("Mic", V::not_sent), std::vector<Command>{}}; }},
        {"no sound", [](AudioRoutes& t) { return std::pair{t.silent(), std::vector<Command>{}}; }},
        {"unknown id", [](AudioRoutes&) { return std::pair{new_id(), std::vector<Command>{}}; }},
        {"send group",
         [](AudioRoutes& t) {
             const Uuid bus = t.group(AudioGroupKind::send, V::public_);
             const Uuid id = t.sounding("Mic", V::public_, true, bus);
             AudioGroup changed = t.group_record(bus);
             changed.send_visibility = V::public_drop_vod;
             return std::pair{id, std::vector<Command>{commands::UpdateAudioGroup{changed}}};
         }},
        {"send group kept out of the recording",
         [](AudioRoutes& t) {
             const Uuid bus = t.group(AudioGroupKind::send, V::public_drop_vod);
             const Uuid id = t.sounding("Mic", V::hidden_drop_vod, true, bus);
             AudioGroup changed = t.group_record(bus);
             changed.send_visibility = V::public_;
             return std::pair{id, std::vector<Command>{commands::UpdateAudioGroup{changed}}};
         }},
        {"folder group",
         [](AudioRoutes& t) {
             const Uuid folder = t.group(AudioGroupKind::folder, V::public_);
             const Uuid id = t.sounding("Mic", V::public_, true, folder);
             return std::pair{id, std::vector<Command>{set(id, af::Visibility{V::public_drop_vod})}};
         }},
        {"transitions unset", transitions(std::nullopt, V::hidden_drop_vod)},
        {"transitions public", transitions(V::public_, V::public_drop_vod)},
        {"transitions not sent", transitions(V::not_sent, std::nullopt)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh fresh;
        const auto [node, expected] = c.setup(fresh);
        EXPECT_EQ(toggle_in_vod(fresh.state, node), expected);
    }
}

TEST_F(AudioRoutes, RouteSuggestsDroppingMusicOnlyOutsideGroups) {
    const Uuid bus = group(AudioGroupKind::send, V::public_);
    const Uuid alone = sounding("Spotify");
    const Uuid sent = sounding("Spotify 2", V::public_, false, bus);

    const std::optional<AudioRoute> route = source_audio_route(state, alone);
    ASSERT_TRUE(route.has_value());
    EXPECT_EQ(json::to_compact(*route).value(),
              R"({"source":")" + uuid_text(alone) +
                  R"(","name":"Spotify","type_id":"tandra.audio_output","kind":"source",)"
                  R"("current":{"viewers":"slider","in_vod":true,"stem":true},)"
                  R"("suggested":{"viewers":"slider","in_vod":false,"stem":true},)"
                  R"("send":null,"music":true})");

    const std::optional<AudioRoute> through_bus = source_audio_route(state, sent);
    ASSERT_TRUE(through_bus.has_value());
    EXPECT_EQ(through_bus->suggested, through_bus->current);
    EXPECT_EQ(through_bus->send, "Bus");
    EXPECT_EQ(source_audio_group(state, sent), group_record(bus));
    EXPECT_FALSE(source_audio_route(state, silent()).has_value());
}

TEST_F(AudioRoutes, PreviewShowsTheChannelsAfterTheSetupWithoutChangingTheState) {
    const Uuid mic = sounding("Mic");
    testing::add_layer(state, scene, item_contents::Source{mic});
    const ModelState before = state;
    const AudioTrackPlan plan =
        preview_audio_setup(state, {{mic, {RouteViewers::not_sent, true, true}}});
    ASSERT_EQ(plan.channels.size(), 1u);
    EXPECT_EQ(plan.channels[0].visibility, V::not_sent);
    EXPECT_EQ(plan.placements[0].kind, ChannelPlacementKind::not_sent);
    EXPECT_TRUE(edit_testing::same_content(state, before));
    EXPECT_EQ(state.rev, before.rev);
    EXPECT_EQ(preview_audio_setup(state, {}), audio_channels(state));
}

}  // namespace
}  // namespace tandra
