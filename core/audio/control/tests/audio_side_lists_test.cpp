// Beside its inputs the audio cycle keeps the engine's side lists current: the channels that make
// the VOD mix, the application captures that keep their level, and the sources the avatars can
// take sound from.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "audio/engine/audio_engine.h"
#include "audio/engine/audio_shared.h"
#include "audio/control/core_audio.h"
#include "audio/devices/null_host.h"
#include "audio/planning/audio_side_lists.h"
#include "base/uuid.h"
#include "model/collection/model_notices.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/layers/item_content.h"
#include "model/records/values/property_value.h"
#include "model/state/model_state.h"
#include "model/state/tests/model_fixtures.h"
#include "tests/null_core_audio.h"

namespace tandra {
namespace {

Uuid heard_source(ModelState& state, const char* name, const char* type,
                  AudioVisibility visibility) {
    const Uuid id = testing::add_source(state, name, type);
    testing::edit_source(state, id, [&](Source& s) {
        s.audio = AudioSettings{};
        s.audio->gain_db = 0.0f;
        s.audio->visibility = visibility;
    });
    testing::add_layer(state, state.scene_order[0], item_contents::Source{id});
    return id;
}

// Each visibility's place in the VOD mix; a source no scene shows is not a channel at all.
TEST(AudioSideLists, TheVodMixTakesTheChannelsKeptForIt) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid open = heard_source(state, "Open", "tandra.media", AudioVisibility::public_);
    heard_source(state, "Live only", "tandra.media", AudioVisibility::public_drop_vod);
    const Uuid kept =
        heard_source(state, "Quiet", "tandra.media", AudioVisibility::hidden_keep_vod);
    heard_source(state, "Private", "tandra.media", AudioVisibility::hidden_drop_vod);
    heard_source(state, "Off", "tandra.media", AudioVisibility::not_sent);
    const Uuid unshown = testing::add_source(state, "Unshown", "tandra.media");
    testing::edit_source(state, unshown, [](Source& s) {
        s.audio = AudioSettings{};
        s.audio->gain_db = 0.0f;
    });
    std::vector<std::string> expected = {uuid_text(open), uuid_text(kept)};
    std::ranges::sort(expected);
    EXPECT_EQ(vod_source_ids(state), expected);
}

// Exempt only when the source captures applications (an application, a rule over applications or
// the other program's capture) and its "ignore_app_volume" is the boolean true.
TEST(AudioSideLists, OnlyApplicationCapturesThatIgnoreTheApplicationsVolumeKeepTheirLevel) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Value application = Value(PropertyOpaque{"{}"});
    struct Case {
        const char* name;
        const char* type;
        std::vector<std::pair<const char*, Value>> captures;
        std::optional<Value> ignore;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"Game", "tandra.audio_output", {{"application", application}}, Value{true}, true},
        {"Chat app", "tandra.audio_output", {{"application", application}}, Value{false}, false},
        {"Music", "tandra.audio_output", {{"application", application}}, std::nullopt, false},
        {"Numbered",
         "tandra.audio_output",
         {{"application", application}},
         Value{int64_t{1}},
         false},
        {"Worded",
         "tandra.audio_output",
         {{"application", application}},
         Value{PropertyText{"true"}},
         false},
        {"Only some",
         "tandra.audio_output",
         {{"application_mode", Value{PropertyText{"only"}}}},
         Value{true},
         true},
        {"All but some",
         "tandra.audio_output",
         {{"application_mode", Value{PropertyText{"except"}}}},
         Value{true},
         true},
        {"Imported",
         "tandra.audio_output",
         {{"obs_id", Value{PropertyText{"wasapi_process_output_capture"}}}},
         Value{true},
         true},
        {"Other mode",
         "tandra.audio_output",
         {{"application_mode", Value{PropertyText{"all"}}}},
         Value{true},
         false},
        {"Microphone", "tandra.audio_output", {}, Value{true}, false},
        {"Clip", "tandra.media", {}, Value{true}, false},
    };
    std::set<std::string> expected;
    for (const Case& c : cases) {
        const Uuid id = testing::add_source(state, c.name, c.type);
        testing::edit_source(state, id, [&](Source& s) {
            for (const auto& [key, value] : c.captures) {
                s.props.values.insert_or_assign(key, value);
            }
            if (c.ignore) {
                s.props.values.insert_or_assign("ignore_app_volume", *c.ignore);
            }
        });
        if (c.kept) {
            expected.insert(uuid_text(id));
        }
    }
    EXPECT_EQ(app_volume_ignored_source_ids(state), expected);
}

// After a cycle the engine's VOD tap mixes the kept channels, and the avatars know every source
// heard by name; the transitions' own input is no source of the collection.
TEST(AudioSideLists, ACycleHandsTheVodMembersAndTheAvatarsTheirSources) {
    std::shared_ptr<CoreAudio> audio = core_audio_on_null_host();
    ASSERT_TRUE(audio);

    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid open = heard_source(state, "Open", "tandra.media", AudioVisibility::public_);
    const Uuid live =
        heard_source(state, "Live only", "tandra.media", AudioVisibility::public_drop_vod);
    auto snapshots = std::make_shared<SnapshotCell>(std::make_shared<const ModelState>(state));
    std::function<void()> cycle = audio_cycle(audio, snapshots);
    cycle();

    {
        const std::shared_ptr<audio::TapSources>& members = audio->engine->shared()->vod_sources;
        std::lock_guard guard(members->mutex);
        EXPECT_EQ(members->ids, std::vector<std::string>{uuid_text(open)});
    }
    std::vector<AvatarSoundSource> expected = {{uuid_text(open), "Open"},
                                               {uuid_text(live), "Live only"}};
    std::vector<AvatarSoundSource> avatars = avatar_audio_sources(*audio);
    const auto by_id = [](const AvatarSoundSource& a, const AvatarSoundSource& b) {
        return a.id < b.id;
    };
    std::ranges::sort(expected, by_id);
    std::ranges::sort(avatars, by_id);
    EXPECT_EQ(avatars, expected);
}

}  // namespace
}  // namespace tandra
