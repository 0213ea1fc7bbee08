#include <gtest/gtest.h>

#include <limits>

#include "model/records/values/new_id.h"
#include "model/scans/model_sets.h"
#include "model/scans/redraw_tests.h"

namespace tandra {
namespace {

Uuid add_source(ModelState& state, std::string name, std::string type_id, PropertyBag props = {},
                std::vector<Filter> filters = {}) {
    Source source;
    source.id = new_id();
    source.name = *parse_name(name);
    source.type_id = std::move(type_id);
    source.props = std::move(props);
    source.filters = std::move(filters);
    const Uuid id = source.id;
    state.sources = std::move(state.sources).set(id, share(std::move(source)));
    return id;
}

void add_item(ModelState& state, Item item) {
    Scene scene;
    scene.id = new_id();
    scene.name = *parse_name("Scene");
    SceneLayout layout;
    layout.canvas = new_id();
    layout.items.push_back(std::move(item));
    scene.layouts.emplace(layout.canvas, std::move(layout));
    const Uuid id = scene.id;
    state.scenes = std::move(state.scenes).set(id, share(std::move(scene)));
}

PropertyBag props(std::initializer_list<std::pair<std::string, Value>> values) {
    PropertyBag bag;
    for (const auto& [key, value] : values) {
        bag.values.emplace(key, value);
    }
    return bag;
}

TEST(RedrawTests, AnEmptySnapshotNeedsNoFrame) {
    ModelState state;
    EXPECT_FALSE(any_source_fade_running(state, 0));
    EXPECT_FALSE(any_scene_fade_running(state, 0));
    EXPECT_FALSE(any_item_motion_running(state, 0));
    EXPECT_FALSE(any_item_reveal_running(state, 0));
    EXPECT_FALSE(any_animated_border_shown(state));
    EXPECT_FALSE(any_audio_border(state));
}

TEST(RedrawTests, TimedEffectsRunUntilTheirEnd) {
    ModelState state;
    Filter filter;
    Fade fade;
    fade.started_ms = 1000;
    fade.duration_ms = 500;
    filter.fades.emplace("opacity", fade);
    add_source(state, "Cam", "tandra.camera", {}, {filter});
    EXPECT_TRUE(any_source_fade_running(state, 1499));
    EXPECT_FALSE(any_source_fade_running(state, 1500));
    EXPECT_FALSE(any_scene_fade_running(state, 1499));

    Item item;
    Reveal reveal;
    reveal.started_ms = 1000;
    reveal.transition.delay_ms = 200;
    reveal.transition.duration_ms = 300;
    item.reveal = reveal;
    add_item(state, item);
    EXPECT_TRUE(any_item_reveal_running(state, 1499));
    EXPECT_FALSE(any_item_reveal_running(state, 1500));
    // A start near the end of time saturates instead of wrapping into the past.
    Item late;
    Motion motion;
    motion.started_ms = std::numeric_limits<int64_t>::max() - 10;
    motion.duration_ms = 100;
    late.motion = motion;
    add_item(state, late);
    EXPECT_TRUE(any_item_motion_running(state, 0));
}

TEST(RedrawTests, BordersThatMoveOrFollowSound) {
    struct Case {
        bool visible;
        BorderMotion motion;
        BorderStyle style;
        IdleFlicker flicker;
        bool audio;
        bool animated, follows_sound;
    };
    const Case cases[] = {
        {true, BorderMotion::still, BorderStyle::flat, IdleFlicker::lively, false, false, false},
        {true, BorderMotion::still, BorderStyle::tube, IdleFlicker::lively, false, true, false},
        {true, BorderMotion::pulse, BorderStyle::flat, IdleFlicker::off, false, true, false},
        {false, BorderMotion::pulse, BorderStyle::flat, IdleFlicker::off, true, false, true},
    };
    for (const Case& c : cases) {
        ModelState state;
        Item item;
        item.visible = c.visible;
        Border border;
        border.motion = c.motion;
        border.style = c.style;
        border.idle_flicker = c.flicker;
        if (c.audio) {
            border.audio = BorderAudio{};
        }
        item.look = Look{};
        item.look->border = border;
        add_item(state, item);
        EXPECT_EQ(any_animated_border_shown(state), c.animated);
        EXPECT_EQ(any_audio_border(state), c.follows_sound);
    }
}

TEST(ModelSets, NdiSendersAndTakenNames) {
    ModelState state;
    const Uuid camera_audio =
        add_source(state, "Cam", "tandra.camera", props({{"ndi_send", PropertyText{"audio"}}}));
    const Uuid camera_video =
        add_source(state, "CAM", "tandra.camera", props({{"ndi_send", PropertyText{"video"}}}));
    const Uuid mic_audio = add_source(state, "Mic", "tandra.audio_input",
                                      props({{"ndi_send", PropertyText{"audio"}}}));
    EXPECT_EQ(ndi_sending_node_ids(state), (std::set<Uuid>{camera_video, mic_audio}));
    (void)camera_audio;

    std::set<std::string> taken;
    lowercase_source_names(state, taken);
    EXPECT_EQ(taken, (std::set<std::string>{"cam", "mic"}));
}

}  // namespace
}  // namespace tandra
