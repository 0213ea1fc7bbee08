#include "model/audio/audio_channels.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "model/usage/sort_order.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace tandra::testing;

class AudioChannels : public ::testing::Test {
  public:  // the case tables reach the fixture through lambdas
    AudioChannels() : state(new_collection(1920, 1080, 30, "Scene")) {
        scene = state.scenes.begin()->first;
    }

    // A source with sound, shown in the main scene.
    Uuid sounding(std::string_view name, std::string_view type = "tandra.audio_input",
                  std::function<void(AudioSettings&)> change = {}) {
        const Uuid id = add_source(state, name, type);
        edit_source(state, id, [&](Source& s) {
            s.audio = AudioSettings{};
            if (change) {
                change(*s.audio);
            }
        });
        add_layer(state, scene, item_contents::Source{id});
        return id;
    }

    Uuid add_group(AudioGroupKind kind, AudioVisibility visibility) {
        const Uuid id = new_id();
        state.audio_groups = std::move(state.audio_groups)
                                 .set(id, share(AudioGroup{id, "G", kind, visibility, 0}));
        return id;
    }

    std::vector<std::string> channel_names(const AudioTrackPlan& plan) const {
        std::vector<std::string> names;
        for (const AudioChannel& channel : plan.channels) {
            names.push_back(channel.name);
        }
        return names;
    }

    ModelState state;
    Uuid scene;
};

// A fixture of its own for each case of a table.
struct Fresh final : AudioChannels {
    void TestBody() override {}
};

TEST_F(AudioChannels, AudibleSourcesNeedSoundShownOnAnActiveCanvas) {
    struct Case {
        std::string name;
        std::function<Uuid(AudioChannels&)> setup;  // answers the source in question
        bool audible;
    };
    auto shown_on = [](AudioChannels& t, CanvasRole role, CanvasPresence presence,
                       bool also_main) {
        const Uuid canvas = add_canvas(t.state, "Other", role, presence);
        const Uuid id = add_source(t.state, "Mic", "tandra.audio_input");
        edit_source(t.state, id, [](Source& s) { s.audio = AudioSettings{}; });
        Item item;
        item.id = new_id();
        item.content = item_contents::Source{id};
        edit_scene(t.state, t.scene,
                   [&](Scene& s) { s.layouts.emplace(canvas, SceneLayout{canvas, {}, {item}}); });
        if (also_main) {
            add_layer(t.state, t.scene, item_contents::Source{id});
        }
        return id;
    };
    auto split_row = [](AudioChannels& t, bool enabled, Value switch_value, std::string filter) {
        const Uuid owner = t.sounding("Interview", "tandra.media");
        const Uuid splitter = add_filter(t.state, owner, "Split");
        edit_source(t.state, owner, [&](Source& s) {
            s.filters.back().enabled = enabled;
            s.filters.back().props.values.emplace("guest_on", switch_value);
        });
        const Uuid row = add_source(t.state, "Guest row", "tandra.split_row");
        edit_source(t.state, row, [&](Source& s) {
            s.audio = AudioSettings{};
            s.owner = owner;
            s.props.values.emplace(
                "filter", Value{PropertyText{filter.empty() ? uuid_text(splitter) : filter}});
            s.props.values.emplace("when", Value{PropertyText{"guest_on"}});
        });
        return row;
    };
    const std::vector<Case> cases = {
        {"sound on the main canvas", [](AudioChannels& t) { return t.sounding("Mic"); }, true},
        {"no audio settings",
         [](AudioChannels& t) {
             const Uuid id = add_source(t.state, "Logo");
             add_layer(t.state, t.scene, item_contents::Source{id});
             return id;
         },
         false},
        {"found present",
         [](AudioChannels& t) {
             const Uuid id = t.sounding("Mic");
             edit_source(t.state, id, [](Source& s) { s.audio_presence = audio_presences::Present{}; });
             return id;
         },
         true},
        {"marked silent",
         [](AudioChannels& t) {
             const Uuid id = t.sounding("Mic");
             edit_source(t.state, id,
                         [](Source& s) { s.audio_presence = audio_presences::MarkedSilent{}; });
             return id;
         },
         false},
        {"detected silent",
         [](AudioChannels& t) {
             const Uuid id = t.sounding("Mic");
             edit_source(t.state, id, [](Source& s) {
                 s.audio_presence = audio_presences::DetectedSilent{"no signal"};
             });
             return id;
         },
         false},
        {"scene without audio",
         [](AudioChannels& t) {
             const Uuid id = t.sounding("Mic");
             edit_scene(t.state, t.scene, [](Scene& s) { s.no_audio = true; });
             return id;
         },
         false},
        {"only on a hidden vertical canvas",
         [&](AudioChannels& t) {
             return shown_on(t, canvas_roles::Vertical{}, CanvasPresence::hidden, false);
         },
         false},
        {"hidden vertical canvas and main",
         [&](AudioChannels& t) {
             return shown_on(t, canvas_roles::Vertical{}, CanvasPresence::hidden, true);
         },
         true},
        {"active vertical canvas",
         [&](AudioChannels& t) {
             return shown_on(t, canvas_roles::Vertical{}, CanvasPresence::active, false);
         },
         true},
        {"chat with its alert sound set to none",
         [](AudioChannels& t) {
             const Uuid id = t.sounding("Chat", "tandra.chat");
             set_source_property(t.state, id, "alert_sound.follow", Value{PropertyText{" none "}});
             set_source_property(t.state, id, "alert_soundless", Value{PropertyText{"/a.wav"}});
             return id;
         },
         false},
        {"chat with an alert sound file",
         [](AudioChannels& t) {
             const Uuid id = t.sounding("Chat", "tandra.chat");
             set_source_property(t.state, id, "alert_sound", Value{PropertyPath{"/a.wav"}});
             return id;
         },
         true},
        {"camera without an audio device",
         [](AudioChannels& t) { return t.sounding("Cam", "tandra.camera"); }, false},
        {"camera with a chosen audio device",
         [](AudioChannels& t) {
             const Uuid id = t.sounding("Cam", "tandra.camera");
             set_source_property(t.state, id, "audio_device", Value{PropertyText{"mic-1"}});
             return id;
         },
         true},
        {"live split row",
         [&](AudioChannels& t) { return split_row(t, true, Value{true}, ""); }, true},
        {"split row switched off",
         [&](AudioChannels& t) { return split_row(t, true, Value{false}, ""); }, false},
        {"split row whose switch is no bool",
         [&](AudioChannels& t) { return split_row(t, true, Value{1.0}, ""); }, false},
        {"split row of a disabled filter",
         [&](AudioChannels& t) { return split_row(t, false, Value{true}, ""); }, false},
        {"split row naming no filter id",
         [&](AudioChannels& t) { return split_row(t, true, Value{true}, "filter-1"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh fresh;
        const Uuid id = c.setup(fresh);
        EXPECT_EQ(audible_sources(fresh.state).contains(id), c.audible);
    }
}

TEST_F(AudioChannels, TransitionsGetAChannelOnlyWhenAStingerIsUsed) {
    EXPECT_FALSE(transition_has_audio(state));
    sounding("Intro", "tandra.media");
    sounding("music", "tandra.media");
    sounding("Mic");
    EXPECT_EQ(channel_names(audio_channels(state)),
              (std::vector<std::string>{"Mic", "Intro", "music"}));

    const Uuid other = add_scene(state, "Other");
    Stinger sting;
    sting.path = "/s.webm";
    Transition stinger;
    stinger.kind = sting;
    state.transition_pairs = std::move(state.transition_pairs).set({scene, other}, stinger);
    ASSERT_TRUE(transition_has_audio(state));
    const AudioTrackPlan plan = audio_channels(state);
    EXPECT_EQ(channel_names(plan), (std::vector<std::string>{"Mic", "Intro", "Transitions", "music"}));
    EXPECT_EQ(plan.channels[2], (AudioChannel{.id = transitions_channel_id,
                                              .name = "Transitions",
                                              .sort_order = 0,
                                              .class_ = 3,
                                              .visibility = AudioVisibility::hidden_keep_vod,
                                              .group = std::nullopt,
                                              .stem = true}));
    EXPECT_EQ(plan.placements[2].kind, ChannelPlacementKind::hidden);
}

TEST_F(AudioChannels, ChannelsSortByPositionClassRankThenName) {
    const Uuid zed = sounding("Zed");
    sounding("Alpha", "tandra.camera_like");
    sounding("Third", "tandra.media", [](AudioSettings& a) { a.sort_order = 3; });
    sounding("First", "tandra.media", [](AudioSettings& a) { a.sort_order = 1; });
    const Uuid negative = sounding("Neg", "tandra.audio_output",
                                   [](AudioSettings& a) { a.sort_order = -2; });
    EXPECT_EQ(channel_names(audio_channels(state)),
              (std::vector<std::string>{"First", "Third", "Neg", "Zed", "Alpha"}));
    // A weight orders channels tied on position and class before their names are looked at,
    // the heavier first; a channel the table lacks weighs 0.
    const AudioTrackPlan weighed = audio_channels(state, false, {{zed, 9}, {negative, 5}});
    EXPECT_EQ(channel_names(weighed),
              (std::vector<std::string>{"First", "Third", "Zed", "Neg", "Alpha"}));
    const AudioTrackPlan lightened = audio_channels(
        state, false, {{zed, -1}, {negative, std::numeric_limits<int64_t>::min()}});
    EXPECT_EQ(channel_names(lightened),
              (std::vector<std::string>{"First", "Third", "Zed", "Neg", "Alpha"}));
}

TEST_F(AudioChannels, TracksAreHandedOutInChannelOrder) {
    using K = ChannelPlacementKind;
    struct Spec {
        AudioVisibility visibility = AudioVisibility::public_;
        int group = -1;  // index into the case's groups
        bool stem = true;
    };
    struct Expected {
        K kind;
        bool to_vod;
        bool stem_unmet;
    };
    struct Case {
        std::string name;
        std::vector<std::pair<AudioGroupKind, AudioVisibility>> groups;
        std::vector<Spec> channels;  // named so that they sort in this order
        std::vector<Expected> expected;
    };
    constexpr auto pub = AudioVisibility::public_;
    const Spec plain{};
    const std::vector<Spec> eight(8, plain);
    auto with = [](std::vector<Spec> a, std::vector<Spec> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Expected> eight_own(8, Expected{K::own_stem, true, false});
    auto then = [](std::vector<Expected> a, std::vector<Expected> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Case> cases = {
        {"ten public sources",
         {},
         with(eight, {plain, Spec{pub, -1, false}}),
         then(eight_own, {{K::no_stem_left, true, true}, {K::no_stem_left, true, false}})},
        {"a send group takes one track for its members",
         {{AudioGroupKind::send, AudioVisibility::public_drop_vod}},
         {Spec{pub, 0, true}, Spec{pub, 0, true}, plain},
         {{K::in_send_group, false, true},
          {K::in_send_group, false, true},
          {K::own_stem, true, false}}},
        {"a send group met after the last track places its members alone",
         {{AudioGroupKind::send, AudioVisibility::public_}},
         with(eight, {Spec{pub, 0, true}, Spec{AudioVisibility::hidden_keep_vod, 0, true}}),
         then(eight_own, {{K::no_stem_left, true, true}, {K::hidden, true, true}})},
        {"a folder group member is placed alone",
         {{AudioGroupKind::folder, AudioVisibility::hidden_drop_vod}},
         {Spec{pub, 0, true}},
         {{K::own_stem, true, false}}},
        {"visibilities",
         {},
         {Spec{AudioVisibility::public_drop_vod, -1, true},
          Spec{AudioVisibility::hidden_keep_vod, -1, true},
          Spec{AudioVisibility::hidden_drop_vod, -1, true},
          Spec{AudioVisibility::not_sent, -1, true}},
         {{K::own_stem, false, false},
          {K::hidden, true, true},
          {K::hidden, false, true},
          {K::not_sent, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh fresh;
        std::vector<Uuid> groups;
        for (const auto& [kind, visibility] : c.groups) {
            groups.push_back(fresh.add_group(kind, visibility));
        }
        std::vector<Uuid> ids;
        for (size_t i = 0; i < c.channels.size(); ++i) {
            const Spec spec = c.channels[i];
            ids.push_back(fresh.sounding("ch" + std::string(1, char('a' + i)), "tandra.audio_input",
                                         [&](AudioSettings& a) {
                                             a.visibility = spec.visibility;
                                             a.stem = spec.stem;
                                             if (spec.group >= 0) {
                                                 a.group = groups[spec.group];
                                             }
                                         }));
        }
        const AudioTrackPlan plan = audio_channels(fresh.state, true);
        ASSERT_EQ(plan.placements.size(), c.expected.size());
        size_t unmet = 0;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            SCOPED_TRACE(i);
            const ChannelPlacement& placed = plan.placements[i];
            EXPECT_EQ(placed.id, ids[i]);
            EXPECT_EQ(placed.kind, c.expected[i].kind);
            EXPECT_EQ(placed.to_vod, c.expected[i].to_vod);
            EXPECT_EQ(placed.stem_unmet, c.expected[i].stem_unmet);
            EXPECT_EQ(placed.group, placed.kind == K::in_send_group ? groups[0] : Uuid{});
            unmet += c.expected[i].stem_unmet ? 1 : 0;
        }
        EXPECT_EQ(plan.stem_unmet_count, unmet);
        // Unmet stems are reported only when asked for.
        EXPECT_EQ(audio_channels(fresh.state).stem_unmet_count, 0u);
    }
}

}  // namespace
}  // namespace tandra
