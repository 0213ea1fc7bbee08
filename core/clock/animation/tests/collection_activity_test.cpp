#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "clock/animation/collection_activity.h"
#include "clock/animation/is_animating.h"
#include "model/state/model_queries.h"
#include "model/state/tests/switcher_fixtures.h"
#include "render/generated/visualizer/visualizer_registry.h"

namespace tandra::clock {
namespace {

using namespace tandra::testing;

struct Collection {
    ModelState state = new_collection(64, 36, 30, "Scene");
    Uuid scene = state.program.begin()->second;
    Uuid other_scene = add_scene(state, "Off air");

    Uuid layer_of(const Uuid& source, const Uuid& on) {
        return add_layer(state, on, item_contents::Source{source});
    }
};

TEST(CollectionActivity, InputOverlayCountsOnlyThroughAnIdThatNamesOne) {
    Collection c;
    const Uuid overlay = add_source(c.state, "Keys", "tandra.input_overlay");
    const Uuid colour = add_source(c.state, "Colour");
    const Uuid removed = new_id();
    EXPECT_FALSE(on_air_has_input_overlay({overlay}, IdMap<Source>{}));
    EXPECT_FALSE(on_air_has_input_overlay({colour, removed}, c.state.sources));
    EXPECT_TRUE(on_air_has_input_overlay({removed, overlay}, c.state.sources));
}

TEST(CollectionActivity, MovingSourceKinds) {
    struct Row {
        std::string type_id;
        std::optional<Value> drift;
        bool moves;
    };
    const std::vector<Row> rows = {
        {"tandra.color", std::nullopt, false},          {"tandra.image", std::nullopt, false},
        {"tandra.camera", std::nullopt, true},          {"tandra.media", std::nullopt, true},
        {"tandra.display_capture", std::nullopt, true}, {"plugin.acme/clock", std::nullopt, true},
        {"tandra.slideshow", std::nullopt, true},       {"tandra.clip_wall", std::nullopt, true},
        {"tandra.aurora", std::nullopt, true},          {"tandra.aurora", Value(0.0), false},
        {"tandra.aurora", Value(-1.0), false},          {"tandra.aurora", Value(0.25), true},
        {"tandra.aurora", Value(int64_t{2}), true},
    };
    EXPECT_FALSE(collection_has_moving_source(IdMap<Source>{}));
    for (const Row& row : rows) {
        Collection c;
        const Uuid id = add_source(c.state, "S", row.type_id);
        if (row.drift) {
            set_source_property(c.state, id, "drift", *row.drift);
        }
        EXPECT_EQ(collection_has_moving_source(c.state.sources), row.moves) << row.type_id;
    }
}

TEST(CollectionActivity, ACameraCountsAsMovingOnlyOnAirForTheAnimationTest) {
    Collection c;
    const Uuid camera = add_source(c.state, "Camera", "tandra.camera");
    c.layer_of(camera, c.other_scene);
    EXPECT_TRUE(collection_has_moving_source(c.state.sources));
    EXPECT_FALSE(moving_source_on_air(c.state, 1000));
    c.layer_of(camera, c.scene);
    EXPECT_TRUE(moving_source_on_air(c.state, 1000));
}

// A web page's picture changes only when the page paints, which the renderer's own redraw test
// tells for a page on air or in the studio preview (which runs it as on air): there it keeps
// nothing moving by itself, though it is a live source that counts as in use.
TEST(CollectionActivity, AWebPageOnAirIsNoMovingSourceForTheAnimationTest) {
    Collection c;
    const Uuid page = add_source(c.state, "Overlay", "tandra.browser");
    c.layer_of(page, c.scene);
    EXPECT_TRUE(renderer_tells_paints(**c.state.sources.find(page)));
    EXPECT_FALSE(moving_source_on_air(c.state, 1000));
    EXPECT_TRUE(live_source_in_use(c.state));
    EXPECT_FALSE(moving_live_source_in_use(c.state)) << "the views it is in are told its paints";
    c.state.preview = c.scene;
    EXPECT_FALSE(moving_source_on_air(c.state, 1000));
    c.layer_of(add_source(c.state, "Preview overlay", "tandra.browser"), c.other_scene);
    EXPECT_FALSE(moving_source_on_air(c.state, 1000));
    c.state.preview = c.other_scene;
    EXPECT_FALSE(moving_source_on_air(c.state, 1000)) << "a page only the preview shows";
    c.state.preview.reset();
    // Beside a camera on air the camera still moves the picture, and the views that show it.
    c.layer_of(add_source(c.state, "Camera", "tandra.camera"), c.scene);
    EXPECT_TRUE(moving_source_on_air(c.state, 1000));
    EXPECT_TRUE(moving_live_source_in_use(c.state));
}

// A live source the renderer knows to show no picture (a media file of sound alone) moves
// nothing on air, in the studio preview or in the views that show it, nor in the animation test;
// another live source beside it still does.
TEST(CollectionActivity, ALiveSourceKnownToShowNoPictureIsNoMovingSource) {
    Collection c;
    const Uuid music = add_source(c.state, "Music", "tandra.media");
    c.layer_of(music, c.scene);
    const ShowsNoPicture sound_alone = [&](const Source& source) { return source.id == music; };
    EXPECT_TRUE(moving_source_on_air(c.state, 1000)) << "nothing known of its pictures";
    EXPECT_FALSE(moving_source_on_air(c.state, 1000, sound_alone));
    EXPECT_FALSE(moving_live_source_in_use(c.state, sound_alone));
    EXPECT_TRUE(live_source_in_use(c.state));
    AnimationSignals signals;
    signals.drawn_texts_fingerprint = timers_and_texts_fingerprint(c.state);
    EXPECT_EQ(animation_cause(c.state, 1000, signals), "moving source on air");
    EXPECT_EQ(animation_cause(c.state, 1000, signals, sound_alone), std::nullopt);
    c.state.preview = c.scene;
    EXPECT_FALSE(moving_source_on_air(c.state, 1000, sound_alone)) << "in the studio preview";
    const Uuid camera = add_source(c.state, "Camera", "tandra.camera");
    c.layer_of(camera, c.other_scene);
    EXPECT_TRUE(moving_live_source_in_use(c.state, sound_alone));
    c.layer_of(camera, c.scene);
    EXPECT_TRUE(moving_source_on_air(c.state, 1000, sound_alone));
    EXPECT_EQ(animation_cause(c.state, 1000, signals, sound_alone), "moving source on air");
}

TEST(CollectionActivity, AnAuroraInTheStudioPreviewCountsAsMovingForTheAnimationTest) {
    Collection c;
    const Uuid aurora = add_source(c.state, "Aurora", "tandra.aurora");
    c.layer_of(aurora, c.other_scene);
    EXPECT_FALSE(moving_source_on_air(c.state, 1000));
    // The preview is drawn again only while something in it moves.
    c.state.preview = c.other_scene;
    EXPECT_TRUE(moving_source_on_air(c.state, 1000));
}

TEST(CollectionActivity, ALiveSourceIsInUseOnlyWhenASceneShowsIt) {
    Collection c;
    const Uuid camera = add_source(c.state, "Camera", "tandra.camera");
    c.layer_of(add_source(c.state, "Colour"), c.scene);
    EXPECT_FALSE(live_source_in_use(c.state));  // a camera no scene shows
    c.layer_of(camera, c.other_scene);
    EXPECT_TRUE(live_source_in_use(c.state));  // off air still counts: a scene uses it
}

TEST(CollectionActivity, RunningMotionAndRevealEndExactlyAtTheirSum) {
    Collection c;
    const Uuid colour = add_source(c.state, "Colour");
    const Uuid moving = c.layer_of(colour, c.other_scene);
    change_layer(c.state, c.other_scene, moving, [](Item& item) {
        item.motion = Motion{};
        item.motion->started_ms = 1000;
        item.motion->duration_ms = 500;
    });
    EXPECT_TRUE(items_have_running_motion(c.state.scenes, 1499));
    EXPECT_FALSE(items_have_running_motion(c.state.scenes, 1500));
    EXPECT_FALSE(items_have_running_reveal(c.state.scenes, 0));

    const Uuid hiding = c.layer_of(colour, c.scene);
    change_layer(c.state, c.scene, hiding, [](Item& item) {
        item.visible = false;  // a hide still playing counts
        item.reveal = Reveal{false, 1000, LayerTransition{}};
        item.reveal->transition.delay_ms = 200;
        item.reveal->transition.duration_ms = 300;
    });
    EXPECT_TRUE(items_have_running_reveal(c.state.scenes, 1499));
    EXPECT_FALSE(items_have_running_reveal(c.state.scenes, 1500));

    // An end past the 64-bit range ends after every time.
    change_layer(c.state, c.scene, hiding,
                 [](Item& item) { item.reveal->started_ms = INT64_MAX - 10; });
    EXPECT_TRUE(items_have_running_reveal(c.state.scenes, INT64_MAX));
}

TEST(CollectionActivity, AnimatedBorders) {
    struct Row {
        bool visible;
        BorderMotion motion;
        BorderStyle style;
        IdleFlicker idle;
        bool animated;
    };
    const std::vector<Row> rows = {
        {true, BorderMotion::still, BorderStyle::flat, IdleFlicker::off, false},
        {true, BorderMotion::pulse, BorderStyle::flat, IdleFlicker::off, true},
        {false, BorderMotion::pulse, BorderStyle::flat, IdleFlicker::off, false},
        {true, BorderMotion::move, BorderStyle::flat, IdleFlicker::off, true},
        {true, BorderMotion::still, BorderStyle::tube, IdleFlicker::off, false},
        {true, BorderMotion::still, BorderStyle::tube, IdleFlicker::rare, true},
        {true, BorderMotion::still, BorderStyle::flat, IdleFlicker::lively, false},
    };
    for (const Row& row : rows) {
        Collection c;
        const Uuid layer = c.layer_of(add_source(c.state, "Colour"), c.scene);
        change_layer(c.state, c.scene, layer, [&](Item& item) {
            item.visible = row.visible;
            item.look = Look{};
            item.look->border = Border{};
            item.look->border->motion = row.motion;
            item.look->border->style = row.style;
            item.look->border->idle_flicker = row.idle;
        });
        EXPECT_EQ(items_have_animated_border(c.state.scenes), row.animated)
            << row.visible << " " << static_cast<int>(row.motion) << " "
            << static_cast<int>(row.style) << " " << static_cast<int>(row.idle);
    }
}

TEST(CollectionActivity, FiltersThatMoveByThemselves) {
    struct Row {
        std::string type_id;
        std::string key;
        Value value;
        bool enabled;
        bool moves;
    };
    const std::vector<Row> rows = {
        {"tandra.filter.scroll", "speed_x", Value(0.0), true, false},
        {"tandra.filter.scroll", "speed_y", Value(-20.0), true, true},
        {"tandra.filter.scroll", "speed_x", Value(40.0), false, false},
        {"tandra.filter.effect", "effect", Value(PropertyText{"glitch"}), true, true},
        {"tandra.filter.effect", "effect", Value(PropertyEnum{"rainbow"}), true, true},
        {"tandra.filter.effect", "effect", Value(PropertyText{"sepia"}), true, false},
        {"tandra.filter.neon", "idle_flicker", Value(PropertyText{"occasional"}), true, true},
        {"tandra.filter.neon", "idle_flicker", Value(PropertyText{"off"}), true, false},
        {"tandra.filter.shader", "shader", Value(PropertyEnum{"file"}), true, true},
        {"tandra.filter.shader", "shader", Value(PropertyEnum{"rounded_rect"}), true, true},
        {"tandra.filter.shader", "shader", Value(PropertyEnum{"file"}), false, false},
        {"tandra.filter.ambient", "follow", Value(PropertyText{"x"}), true, false},
        {"tandra.filter.ambient", "follow", Value(PropertyText{"x"}), false, false},
        {"tandra.filter.blur", "radius", Value(12.0), true, false},
    };
    for (const Row& row : rows) {
        Collection c;
        const Uuid owner = add_source(c.state, "Colour");
        edit_source(c.state, owner, [&](Source& s) {
            Filter filter;
            filter.id = new_id();
            filter.type_id = row.type_id;
            filter.enabled = row.enabled;
            filter.props.values.insert_or_assign(row.key, row.value);
            s.filters.push_back(filter);
        });
        EXPECT_EQ(filters_have_motion_effect(c.state), row.moves) << row.type_id << " " << row.key;
    }
}

TEST(CollectionActivity, AFilterFadeRunsUntilItsEnd) {
    Collection c;
    const Uuid filter = add_filter(c.state, c.other_scene, "Blur");
    edit_scene(c.state, c.other_scene, [&](Scene& s) {
        s.filters[0].fades.emplace("radius", Fade{0, 2000, 1000, {}});
    });
    EXPECT_TRUE(filters_have_running_animation(c.state, 2999));
    EXPECT_FALSE(filters_have_running_animation(c.state, 3000));
    (void)filter;
}

TEST(CollectionActivity, ASwitcherAboutToSwitch) {
    Collection c;
    const std::vector<Uuid> members = add_members(c.state, 3);
    add_switcher(c.state, "Switcher", members,
                 {{"interval_ms", Value(int64_t{1000})}, {"transition", PropertyText{"cut"}}});
    EXPECT_TRUE(switcher_changes_near(c.state, 5000, 70));
    EXPECT_TRUE(switcher_changes_near(c.state, 5069, 70));
    EXPECT_FALSE(switcher_changes_near(c.state, 5070, 70));
    EXPECT_FALSE(switcher_changes_near(c.state, 5500, 70));
}

// ---- The animation test as a whole ----

struct Signals {
    AnimationSignals signals;
    explicit Signals(const ModelState& state) {
        signals.drawn_texts_fingerprint = timers_and_texts_fingerprint(state);
    }
};

TEST(IsAnimating, StillPicturesOnlyAreStill) {
    Collection c;
    const Uuid picture = add_source(c.state, "Picture", "tandra.image");
    c.layer_of(picture, c.scene);
    c.layer_of(add_source(c.state, "Colour"), c.scene);
    Signals s(c.state);
    EXPECT_FALSE(is_animating(c.state, 10'000, s.signals));
}

TEST(IsAnimating, EachCauseMakesTheSceneMove) {
    struct Row {
        std::string what;
        std::function<void(Collection&, AnimationSignals&)> change;
    };
    const std::vector<Row> rows = {
        {"transition running",
         [](Collection&, AnimationSignals& s) { s.transition_running = true; }},
        {"transition media",
         [](Collection&, AnimationSignals& s) { s.transition_media_playing = true; }},
        {"sound", [](Collection&, AnimationSignals& s) { s.sound_moves_picture = true; }},
        {"an ambient tint easing",
         [](Collection&, AnimationSignals& s) { s.ambient_tints_moving = true; }},
        {"visualizer", [](Collection&, AnimationSignals& s) { s.visualizer_hears_sound = true; }},
        {"input overlay on air with fresh input",
         [](Collection& c, AnimationSignals& s) {
             c.layer_of(add_source(c.state, "Keys", "tandra.input_overlay"), c.scene);
             s.fresh_input = true;
             s.drawn_texts_fingerprint = timers_and_texts_fingerprint(c.state);
         }},
        {"a text changed since it was drawn",
         [](Collection& c, AnimationSignals& s) {
             const Uuid text = add_source(c.state, "Title", "tandra.text");
             s.drawn_texts_fingerprint = timers_and_texts_fingerprint(c.state);
             set_source_property(c.state, text, "text", PropertyText{"Live now"});
         }},
        {"a text typing itself in",
         [](Collection& c, AnimationSignals&) {
             c.state.typing = std::move(c.state.typing).set(new_id(), Typing{"Hi", 9000, 0, 2000});
         }},
        {"a camera on air",
         [](Collection& c, AnimationSignals&) {
             c.layer_of(add_source(c.state, "Camera", "tandra.camera"), c.scene);
         }},
        {"a layer moving",
         [](Collection& c, AnimationSignals&) {
             const Uuid layer = c.layer_of(add_source(c.state, "Colour"), c.other_scene);
             change_layer(c.state, c.other_scene, layer, [](Item& item) {
                 item.motion = Motion{};
                 item.motion->started_ms = 9500;
                 item.motion->duration_ms = 1000;
             });
         }},
        {"a pulsing border",
         [](Collection& c, AnimationSignals&) {
             const Uuid layer = c.layer_of(add_source(c.state, "Colour"), c.scene);
             change_layer(c.state, c.scene, layer, [](Item& item) {
                 item.look = Look{};
                 item.look->border = Border{};
                 item.look->border->motion = BorderMotion::pulse;
             });
         }},
    };
    for (const Row& row : rows) {
        Collection c;
        c.layer_of(add_source(c.state, "Picture", "tandra.image"), c.scene);
        Signals s(c.state);
        row.change(c, s.signals);
        EXPECT_TRUE(is_animating(c.state, 10'000, s.signals)) << row.what;
    }
}

TEST(IsAnimating, AVisualizerMovesWhileTheWorkerSaysItsBarsMove) {
    Collection plain;
    plain.layer_of(add_source(plain.state, "Picture", "tandra.image"), plain.scene);
    Collection bars;
    bars.layer_of(add_source(bars.state, "Bars", "tandra.visualizer"), bars.scene);
    Signals still(plain.state);
    Signals moving(bars.state);
    visualizer::VisualizerRegistry& registry = visualizer::visualizer_registry();
    EXPECT_FALSE(is_animating(bars.state, 10'000, moving.signals));
    registry.set_animating(true);
    EXPECT_TRUE(is_animating(bars.state, 10'000, moving.signals));
    // The flag is the process's: a collection without a visualizer stays still.
    EXPECT_FALSE(is_animating(plain.state, 10'000, still.signals));
    registry.set_animating(false);
    EXPECT_FALSE(is_animating(bars.state, 10'000, moving.signals));
}

TEST(IsAnimating, AnAuroraReactingToSoundMovesWhileTheWorkerHearsIt) {
    struct Case {
        const char* name;
        bool react;
        bool lists_a_sound;
        bool moves;
    };
    const Case cases[] = {
        {"reacting to a listed sound", true, true, true},
        {"not reacting", false, true, false},
        {"reacting with no sound listed", true, false, false},
    };
    visualizer::VisualizerRegistry& registry = visualizer::visualizer_registry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collection glow;
        const Uuid aurora = add_source(glow.state, "Aurora", "tandra.aurora");
        set_source_property(glow.state, aurora, "react", Value(c.react));
        set_source_property(glow.state, aurora, "drift", Value(0.0));  // still without sound
        if (c.lists_a_sound) {
            set_node_ref(glow.state, aurora, "audio", add_source(glow.state, "Mic", "tandra.mic"));
        }
        glow.layer_of(aurora, glow.scene);
        Signals signals(glow.state);
        registry.set_animating(true);
        EXPECT_EQ(is_animating(glow.state, 10'000, signals.signals), c.moves);
        registry.set_animating(false);
        EXPECT_FALSE(is_animating(glow.state, 10'000, signals.signals));
    }
}

TEST(IsAnimating, ATransitionWinsWhateverTheCollectionHolds) {
    const ModelState empty;
    AnimationSignals signals;
    signals.drawn_texts_fingerprint = timers_and_texts_fingerprint(empty);
    EXPECT_FALSE(is_animating(empty, 0, signals));
    signals.transition_running = true;
    EXPECT_TRUE(is_animating(empty, 0, signals));
}

TEST(IsAnimating, AnInputOverlayOffAirNeverMoves) {
    Collection c;
    c.layer_of(add_source(c.state, "Keys", "tandra.input_overlay"), c.other_scene);
    Signals s(c.state);
    s.signals.fresh_input = true;
    EXPECT_FALSE(is_animating(c.state, 10'000, s.signals));
}

TEST(IsAnimating, ATextChangeMovesUntilTheRendererRecordsIt) {
    Collection c;
    const Uuid timer = add_source(c.state, "Timer", "tandra.timer");
    c.layer_of(timer, c.scene);
    Signals s(c.state);
    EXPECT_FALSE(is_animating(c.state, 10'000, s.signals));
    set_source_property(c.state, timer, "timer_state", PropertyText{"running"});
    EXPECT_TRUE(is_animating(c.state, 10'000, s.signals));
    s.signals.drawn_texts_fingerprint = timers_and_texts_fingerprint(c.state);
    EXPECT_FALSE(is_animating(c.state, 10'000, s.signals));
}

}  // namespace
}  // namespace tandra::clock
