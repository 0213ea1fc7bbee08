// The audio cycle reads again only the sources an edit touched: the application captures that
// keep their level follow added, removed and changed sources as a reading of every source would,
// and a cycle after each edit still hands the engine's side lists the collection as it is now.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/control/core_audio.h"
#include "audio/control/kept_levels_watch.h"
#include "audio/devices/null_host.h"
#include "audio/engine/audio_engine.h"
#include "audio/planning/audio_side_lists.h"
#include "base/uuid.h"
#include "model/collection/model_notices.h"
#include "model/records/layers/item_content.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/values/property_value.h"
#include "model/state/model_state.h"
#include "model/state/tests/model_fixtures.h"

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

TEST(KeptLevelsWatch, FollowsAddedRemovedAndChangedSourcesReadingOnlyThose) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid game = application_capture(state, "Game", true);
    const Uuid chat = application_capture(state, "Chat", false);
    testing::add_source(state, "Clip", "tandra.media");
    KeptLevelsWatch watch;
    EXPECT_EQ(watch.update(state), app_volume_ignored_source_ids(state));
    EXPECT_EQ(watch.update(state), std::set<std::string>{uuid_text(game)});
    EXPECT_EQ(watch.read_last(), 0u);  // nothing changed since

    const Uuid music = application_capture(state, "Music", true);
    EXPECT_EQ(watch.update(state), app_volume_ignored_source_ids(state));
    EXPECT_EQ(watch.update(state).size(), 2u);
    testing::edit_source(state, chat, [](Source& s) {
        s.props.values.insert_or_assign("ignore_app_volume", Value{true});
    });
    EXPECT_EQ(watch.update(state), app_volume_ignored_source_ids(state));
    EXPECT_EQ(watch.read_last(), 1u);
    testing::edit_source(state, game, [](Source& s) { s.name = testing::test_name("Game 2"); });
    EXPECT_EQ(watch.update(state), app_volume_ignored_source_ids(state));
    EXPECT_EQ(watch.read_last(), 1u);
    testing::edit_source(state, game, [](Source& s) {
        s.props.values.insert_or_assign("ignore_app_volume", Value{false});
    });
    EXPECT_EQ(watch.update(state), app_volume_ignored_source_ids(state));
    EXPECT_FALSE(watch.update(state).contains(uuid_text(game)));
    state.sources = state.sources.erase(music);
    EXPECT_EQ(watch.update(state), app_volume_ignored_source_ids(state));
    EXPECT_EQ(watch.update(state), std::set<std::string>{uuid_text(chat)});
    state.sources = state.sources.erase(chat);
    EXPECT_EQ(watch.update(state), std::set<std::string>{});

    // Another collection altogether: every source is read.
    ModelState other = new_collection(1920, 1080, 60, "Scene");
    const Uuid first = application_capture(other, "First", true);
    application_capture(other, "Second", false);
    EXPECT_EQ(watch.update(other), std::set<std::string>{uuid_text(first)});
    EXPECT_EQ(watch.read_last(), other.sources.size());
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
TEST(KeptLevelsWatch, ACycleAfterEachEditFollowsTheSources) {
    auto host = std::make_shared<audio::NullHost>();
    auto audio = std::make_shared<CoreAudio>();
    audio->host = host;
    audio::EngineOptions options;
    options.host = host;
    auto engine = audio::start_audio_engine(std::move(options));
    ASSERT_TRUE(engine) << engine.error().message;
    audio->engine = std::move(*engine);

    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid one = sounding_source(state, "One");
    auto snapshots = std::make_shared<SnapshotCell>(std::make_shared<const ModelState>(state));
    std::function<void()> cycle = audio_cycle(audio, snapshots);
    const auto publish = [&] {
        snapshots->store(std::make_shared<const ModelState>(state));
        cycle();
    };
    cycle();
    EXPECT_EQ(avatar_audio_sources(*audio), (std::vector<AvatarSoundSource>{{uuid_text(one), "One"}}));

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
