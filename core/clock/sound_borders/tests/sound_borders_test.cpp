#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "clock/sound_borders/sound_borders.h"

namespace tandra {
namespace {

const Uuid voice = *parse_uuid("0192f3a0-7a5e-7000-8000-00000000000a");
const Uuid music = *parse_uuid("0192f3a0-7a5e-7000-8000-00000000000b");
const Uuid game = *parse_uuid("0192f3a0-7a5e-7000-8000-00000000000c");

Item item_following(std::optional<AudioFollow> follow, bool visible = true) {
    Item item;
    item.visible = visible;
    Border border;
    border.width = 4;
    if (follow) {
        BorderAudio audio;
        audio.follow = *follow;
        audio.threshold_db = -40;
        border.audio = audio;
    }
    item.look = Look{};
    item.look->border = border;
    return item;
}

struct TriggerCase {
    const char* name;
    std::optional<AudioFollow> follow;
    bool visible;
    SourceMeterDb levels;
    bool triggered;
};

TEST(SoundBorders, TheFollowedSoundMustBeAboveTheThreshold) {
    const std::string v = uuid_text(voice);
    const std::string m = uuid_text(music);
    const std::string g = uuid_text(game);
    const float nan = std::nanf("");
    const std::vector<TriggerCase> cases = {
        {"the program hears any loud source", FollowProgram{}, true, {{v, -60}, {g, -20}}, true},
        {"the program in silence", FollowProgram{}, true, {{v, -60}, {g, -45}}, false},
        {"a level at the threshold is not above it", FollowProgram{}, true, {{v, -40}}, false},
        {"a level that is not a number is silence", FollowProgram{}, true, {{v, nan}}, false},
        {"no meters at all", FollowProgram{}, true, {}, false},
        {"the followed source is loud", FollowSource{voice}, true, {{v, -10}}, true},
        {"another source is loud", FollowSource{voice}, true, {{v, -70}, {m, -5}}, false},
        {"the followed source has no meter", FollowSource{voice}, true, {{m, -5}}, false},
        {"the second listed source is loud",
         FollowSources{{voice, music}},
         true,
         {{v, -70}, {m, -30}},
         true},
        {"only an unlisted source is loud", FollowSources{{voice, music}}, true, {{g, 0}}, false},
        {"an empty list follows nothing", FollowSources{}, true, {{g, 0}}, false},
        {"a hidden layer never lights", FollowProgram{}, false, {{g, 0}}, false},
        {"a border without sound", std::nullopt, true, {{g, 0}}, false},
    };
    for (const TriggerCase& c : cases) {
        EXPECT_EQ(border_audio_triggered(item_following(c.follow, c.visible), c.levels),
                  c.triggered)
            << c.name;
    }
}

TEST(SoundBorders, ALayerWithoutALookOrBorderIsNeverTriggered) {
    const SourceMeterDb loud = {{uuid_text(voice), 0}};
    Item plain;
    EXPECT_FALSE(border_audio_triggered(plain, loud));
    plain.look = Look{};
    EXPECT_FALSE(border_audio_triggered(plain, loud));
}

void add_scene(ModelState& state, const Uuid& id, std::vector<Item> items) {
    Scene scene;
    scene.id = id;
    scene.name = *parse_name("Scene");
    SceneLayout layout;
    layout.canvas = id;
    layout.items = std::move(items);
    scene.layouts.emplace(layout.canvas, std::move(layout));
    state.scenes = std::move(state.scenes).set(id, share(std::move(scene)));
}

TEST(SoundBorders, AnyLayerOfAnySceneKeepsTheCanvasDrawing) {
    const SourceMeterDb levels = {{uuid_text(music), -12}};
    ModelState state;
    EXPECT_FALSE(any_audio_border_triggered(state, levels));

    add_scene(state, voice, {item_following(FollowSource{voice}), Item{}});
    EXPECT_FALSE(any_audio_border_triggered(state, levels));

    // Found in a later scene, after a layer that follows a quiet source.
    add_scene(state, game,
              {item_following(FollowProgram{}, false), item_following(FollowSource{music})});
    EXPECT_TRUE(any_audio_border_triggered(state, levels));
    EXPECT_FALSE(any_audio_border_triggered(state, {{uuid_text(music), -41}}));
}

}  // namespace
}  // namespace tandra
