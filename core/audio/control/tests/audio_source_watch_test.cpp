// The audio cycle reads again only the sources an edit touched: every list it takes from the
// sources (the captures that keep their level, the splitting filters' ports, the inputs'
// candidates and owners, the sound layers, the split rows) follows added, removed and changed
// sources and a swap of the whole collection as a reading of every source would, and a cycle
// after each edit still hands the engine's side lists the collection as it is now.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/control/audio_source_watch.h"
#include "audio/control/core_audio.h"
#include "audio/devices/null_host.h"
#include "audio/engine/audio_engine.h"
#include "audio/planning/audio_input_plans.h"
#include "audio/planning/audio_on_air.h"
#include "audio/planning/audio_side_lists.h"
#include "audio/splits/split_ports.h"
#include "base/uuid.h"
#include "model/audio/audio_channels.h"
#include "model/collection/model_notices.h"
#include "model/records/layers/item_content.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/values/property_value.h"
#include "model/state/model_state.h"
#include "model/state/tests/model_fixtures.h"
#include "model/usage/unused_sources.h"
#include "visualizers/plans/visualizer_plans.h"
#include "tests/null_core_audio.h"

namespace tandra {
namespace {

// An application capture; `keeps`: its "ignore_app_volume" is true.
Uuid application_capture(ModelState& state, const char* name, bool keeps) {
    const Uuid id = testing::add_source(state, name, "tandra.audio_output");
    testing::edit_source(state, id, [&](Source& s) {
        s.props.values.insert_or_assign("application", Value(PropertyOpaque{"{}"}));
        s.props.values.insert_or_assign("ignore_app_volume", Value{keeps});
    });
    return id;
}

std::set<std::string> kept_after(AudioSourceWatch& watch, const ModelState& state) {
    watch.update(state);
    return watch.kept_levels();
}

TEST(AudioSourceWatch, FollowsAddedRemovedAndChangedSourcesReadingOnlyThose) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid game = application_capture(state, "Game", true);
    const Uuid chat = application_capture(state, "Chat", false);
    testing::add_source(state, "Clip", "tandra.media");
    AudioSourceWatch watch;
    EXPECT_EQ(kept_after(watch, state), app_volume_ignored_source_ids(state));
    EXPECT_EQ(kept_after(watch, state), std::set<std::string>{uuid_text(game)});
    EXPECT_EQ(watch.read_last(), 0u);  // nothing changed since

    const Uuid music = application_capture(state, "Music", true);
    EXPECT_EQ(kept_after(watch, state), app_volume_ignored_source_ids(state));
    EXPECT_EQ(kept_after(watch, state).size(), 2u);
    testing::edit_source(state, chat, [](Source& s) {
        s.props.values.insert_or_assign("ignore_app_volume", Value{true});
    });
    EXPECT_EQ(kept_after(watch, state), app_volume_ignored_source_ids(state));
    EXPECT_EQ(watch.read_last(), 1u);
    testing::edit_source(state, game, [](Source& s) { s.name = testing::test_name("Game 2"); });
    EXPECT_EQ(kept_after(watch, state), app_volume_ignored_source_ids(state));
    EXPECT_EQ(watch.read_last(), 1u);
    testing::edit_source(state, game, [](Source& s) {
        s.props.values.insert_or_assign("ignore_app_volume", Value{false});
    });
    EXPECT_EQ(kept_after(watch, state), app_volume_ignored_source_ids(state));
    EXPECT_FALSE(kept_after(watch, state).contains(uuid_text(game)));
    state.sources = state.sources.erase(music);
    EXPECT_EQ(kept_after(watch, state), app_volume_ignored_source_ids(state));
    EXPECT_EQ(kept_after(watch, state), std::set<std::string>{uuid_text(chat)});
    state.sources = state.sources.erase(chat);
    EXPECT_EQ(kept_after(watch, state), std::set<std::string>{});

    // Another collection altogether: every source is read.
    ModelState other = new_collection(1920, 1080, 60, "Scene");
    const Uuid first = application_capture(other, "First", true);
    application_capture(other, "Second", false);
    EXPECT_EQ(kept_after(watch, other), std::set<std::string>{uuid_text(first)});
    EXPECT_EQ(watch.read_last(), other.sources.size());
}

Value text(std::string t) {
    return Value{PropertyText{std::move(t)}};
}

AudioSettings heard() {
    AudioSettings audio;
    audio.gain_db = 0.0f;
    return audio;
}

// A source with sound shown in the first scene.
Uuid shown_sound(ModelState& state, const char* name) {
    const Uuid id = testing::add_source(state, name, "tandra.media");
    testing::edit_source(state, id, [](Source& s) { s.audio = heard(); });
    testing::add_layer(state, state.scene_order[0], item_contents::Source{id});
    return id;
}

Filter split_filter(const char* type_id) {
    Filter filter;
    filter.id = new_id();
    filter.name = "split";
    filter.type_id = type_id;
    filter.props.values["stems"] = Value{2.0};
    return filter;
}

// A microphone whose sound a plug-in splits, shown, with one row of its split.
struct SplitSource {
    Uuid source;
    Uuid filter;
    Uuid row;
};

SplitSource split_source(ModelState& state, const char* name) {
    SplitSource split;
    split.source = testing::add_source(state, name, "tandra.audio_input");
    const Filter filter = split_filter("plugin.music/stems");
    split.filter = filter.id;
    testing::edit_source(state, split.source, [&](Source& s) {
        s.audio = heard();
        s.filters = {filter};
    });
    testing::add_layer(state, state.scene_order[0], item_contents::Source{split.source});
    split.row = testing::add_source(state, "Row", "tandra.split_row");
    testing::edit_source(state, split.row, [&](Source& row) {
        row.owner = split.source;
        row.audio = heard();
        row.props.values["filter"] = text(uuid_text(split.filter));
        row.props.values["output"] = text("vocals");
    });
    return split;
}

Uuid visualizer_of(ModelState& state, const std::vector<Uuid>& sounds) {
    const Uuid id = testing::add_source(state, "Bars", "tandra.visualizer");
    std::string list = "stream_mix";
    for (const Uuid& sound : sounds) {
        list += ", " + uuid_text(sound);
    }
    testing::edit_source(state, id, [&](Source& s) { s.props.values["audio_list"] = text(list); });
    return id;
}

// Everything the watch's lists stand for, read from every source, against what the watch holds.
void expect_as_every_source_says(const AudioSourceWatch& watch, const ModelState& state) {
    EXPECT_EQ(watch.kept_levels(), app_volume_ignored_source_ids(state));
    EXPECT_EQ(watch.split_ports(), list_split_ports(state));
    EXPECT_EQ(used_source_ids(state, watch.inputs().owners), used_source_ids(state));
    EXPECT_EQ(watch.inputs().owners, source_owners(state));
    OnAirTracking tracking;
    const OnAirCycle cycle = track_on_air(tracking, state, 1'000'000);
    EXPECT_EQ(plan_source_inputs(state, watch.inputs(), tracking, cycle, source_sound_kind, true),
              plan_source_inputs(state, tracking, cycle, source_sound_kind, true));
    EXPECT_EQ(listened_audio_source_ids(state, watch.sound_layers()),
              listened_audio_source_ids(state));
    EXPECT_EQ(visualizer_plans(state, watch.sound_layers(), 720, cycle.on_air),
              visualizer_plans(state, 720, cycle.on_air));
    EXPECT_EQ(audible_sources(state, watch.split_rows()), audible_sources(state));
    EXPECT_EQ(vod_source_ids(state, audible_sources(state, watch.split_rows())),
              vod_source_ids(state));
}

// A collection with one of each kind of source the watch follows.
struct Collection {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    Uuid game, chat, mic, music, recorded, camera, owned, bars;
    SplitSource split;
    Collection() {
        game = application_capture(state, "Game", true);
        chat = application_capture(state, "Chat", false);
        mic = shown_sound(state, "Mic");
        music = shown_sound(state, "Music");
        recorded = testing::add_source(state, "Recorded", "tandra.media");
        testing::edit_source(state, recorded, [](Source& s) {
            s.audio = heard();
            s.props.values["iso_record"] = Value{true};
        });
        camera = testing::add_source(state, "Camera", "tandra.camera");
        testing::edit_source(state, camera, [](Source& s) { s.audio = heard(); });
        owned = testing::add_source(state, "Owned", "tandra.media");
        testing::edit_source(state, owned, [&](Source& s) {
            s.audio = heard();
            s.owner = mic;
        });
        split = split_source(state, "Guitar");
        bars = visualizer_of(state, {mic, music});
        for (int n = 0; n < 20; ++n) {
            testing::add_source(state, ("Caption " + std::to_string(n)).c_str(), "tandra.text");
        }
    }
};

struct WatchCase {
    const char* what;
    std::function<void(Collection&)> edit;
    std::size_t read;  // records the next update reads anew; SIZE_MAX: every source
};

TEST(AudioSourceWatch, EveryListIsTheWalkOfEverySourceAfterEachEdit) {
    const std::vector<WatchCase> cases = {
        {"nothing changed", [](Collection&) {}, 0},
        {"a capture keeps its level",
         [](Collection& c) {
             testing::edit_source(c.state, c.chat, [](Source& s) {
                 s.props.values.insert_or_assign("ignore_app_volume", Value{true});
             });
         },
         1},
        {"a sounding source renamed",
         [](Collection& c) {
             testing::edit_source(c.state, c.mic,
                                  [](Source& s) { s.name = testing::test_name("Voice"); });
         },
         1},
        {"a source with sound added and shown",
         [](Collection& c) { shown_sound(c.state, "Drums"); }, 1},
        {"a source with sound added but not shown",
         [](Collection& c) {
             const Uuid id = testing::add_source(c.state, "Hidden", "tandra.media");
             testing::edit_source(c.state, id, [](Source& s) { s.audio = heard(); });
         },
         1},
        {"a layer's source is unshown (a scene edit only)",
         [](Collection& c) {
             testing::edit_scene(c.state, c.state.scene_order[0],
                                 [](Scene& scene) { scene.layouts.begin()->second.items.clear(); });
         },
         0},
        {"a source loses its sound",
         [](Collection& c) {
             testing::edit_source(c.state, c.music, [](Source& s) { s.audio.reset(); });
         },
         1},
        {"a source is recorded alone no more",
         [](Collection& c) {
             testing::edit_source(c.state, c.recorded,
                                  [](Source& s) { s.props.values.erase("iso_record"); });
         },
         1},
        {"a source's owner changes",
         [](Collection& c) {
             testing::edit_source(c.state, c.owned, [&](Source& s) { s.owner = c.music; });
         },
         1},
        {"a splitting filter's setting changes",
         [](Collection& c) {
             testing::edit_source(c.state, c.split.source, [](Source& s) {
                 s.filters[0].props.values["stems"] = Value{4.0};
             });
         },
         1},
        {"a splitting filter is switched off",
         [](Collection& c) {
             testing::edit_source(c.state, c.split.source,
                                  [](Source& s) { s.filters[0].enabled = false; });
         },
         1},
        {"a split row's output changes",
         [](Collection& c) {
             testing::edit_source(c.state, c.split.row,
                                  [](Source& s) { s.props.values["output"] = text("drums"); });
         },
         1},
        {"a second split source", [](Collection& c) { split_source(c.state, "Bass"); }, 2},
        {"a visualizer listens to other sources",
         [](Collection& c) {
             testing::edit_source(c.state, c.bars, [&](Source& s) {
                 s.props.values["audio_list"] = text(uuid_text(c.recorded));
             });
         },
         1},
        {"an aurora follows the music",
         [](Collection& c) {
             const Uuid id = testing::add_source(c.state, "Glow", "tandra.aurora");
             testing::edit_source(c.state, id, [&](Source& s) {
                 s.props.values["react"] = Value{true};
                 s.props.values["audio_list"] = text(uuid_text(c.music) + ",stream_mix");
             });
         },
         1},
        {"the source a visualizer listens to removed",
         [](Collection& c) { c.state.sources = c.state.sources.erase(c.recorded); }, 0},
        {"a split row's owner removed",
         [](Collection& c) { c.state.sources = c.state.sources.erase(c.split.source); }, 0},
        {"a visualizer removed",
         [](Collection& c) { c.state.sources = c.state.sources.erase(c.bars); }, 0},
        {"another collection altogether", [](Collection& c) { c.state = Collection().state; },
         SIZE_MAX},
        {"every source removed", [](Collection& c) { c.state.sources = IdMap<Source>(); }, 0},
        {"the collection again", [](Collection& c) { c.state = Collection().state; }, SIZE_MAX},
    };
    Collection collection;
    AudioSourceWatch watch;
    watch.update(collection.state);
    expect_as_every_source_says(watch, collection.state);
    EXPECT_EQ(watch.read_last(), collection.state.sources.size());
    for (const WatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.edit(collection);
        watch.update(collection.state);
        expect_as_every_source_says(watch, collection.state);
        EXPECT_EQ(watch.read_last(), c.read == SIZE_MAX ? collection.state.sources.size() : c.read);
    }
    // The collection has every kind the cases rely on: each list was followed, not left empty.
    const Collection fresh;
    AudioSourceWatch full;
    full.update(fresh.state);
    EXPECT_EQ(full.kept_levels().size(), 1u);
    EXPECT_EQ(full.split_ports().size(), 1u);
    EXPECT_EQ(full.sound_layers().size(), 1u);
    EXPECT_EQ(full.split_rows().size(), 1u);
    EXPECT_EQ(full.inputs().owners.size(), 2u);
    EXPECT_FALSE(listened_audio_source_ids(fresh.state, full.sound_layers()).empty());
    EXPECT_FALSE(audible_sources(fresh.state, full.split_rows()).empty());
    EXPECT_FALSE(plan_source_inputs(fresh.state).empty());
}

Uuid sounding_source(ModelState& state, const char* name) {
    const Uuid id = testing::add_source(state, name, "tandra.media");
    testing::edit_source(state, id, [&](Source& s) {
        s.audio = AudioSettings{};
        s.audio->gain_db = 0.0f;
    });
    testing::add_layer(state, state.scene_order[0], item_contents::Source{id});
    return id;
}

std::vector<AvatarSoundSource> sorted(std::vector<AvatarSoundSource> sources) {
    std::ranges::sort(sources, [](const auto& a, const auto& b) { return a.id < b.id; });
    return sources;
}

// One cycle after each edit: the avatars' sources are the collection's heard sources as they
// are now, added, renamed and removed ones included.
TEST(AudioSourceWatch, ACycleAfterEachEditFollowsTheSources) {
    std::shared_ptr<CoreAudio> audio = core_audio_on_null_host();
    ASSERT_TRUE(audio);

    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid one = sounding_source(state, "One");
    auto snapshots = std::make_shared<SnapshotCell>(std::make_shared<const ModelState>(state));
    std::function<void()> cycle = audio_cycle(audio, snapshots);
    const auto publish = [&] {
        snapshots->store(std::make_shared<const ModelState>(state));
        cycle();
    };
    cycle();
    EXPECT_EQ(avatar_audio_sources(*audio),
              (std::vector<AvatarSoundSource>{{uuid_text(one), "One"}}));

    const Uuid two = sounding_source(state, "Two");
    publish();
    EXPECT_EQ(sorted(avatar_audio_sources(*audio)),
              sorted({{uuid_text(one), "One"}, {uuid_text(two), "Two"}}));

    testing::edit_source(state, one, [](Source& s) { s.name = testing::test_name("First"); });
    publish();
    EXPECT_EQ(sorted(avatar_audio_sources(*audio)),
              sorted({{uuid_text(one), "First"}, {uuid_text(two), "Two"}}));

    testing::edit_source(state, two, [](Source& s) { s.audio.reset(); });
    publish();
    EXPECT_EQ(avatar_audio_sources(*audio),
              (std::vector<AvatarSoundSource>{{uuid_text(one), "First"}}));
}

}  // namespace
}  // namespace tandra
