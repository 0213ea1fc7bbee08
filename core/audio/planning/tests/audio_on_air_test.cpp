// Sources coming on or going off air fade as their change did: with the picture's transition when
// the program scene changed (the transition set for that pair of scenes, else the default), else
// with their layer's own reveal. The first cycle only learns what is on air.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "audio/planning/audio_on_air.h"
#include "model/records/layers/item_content.h"
#include "model/records/layers/layer_transition.h"
#include "model/records/scenes/canvas.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/transitions/transition.h"
#include "model/state/model_queries.h"
#include "model/state/model_state.h"
#include "model/state/tests/heard_source.h"
#include "model/state/tests/model_fixtures.h"
#include "render/passes/transitions/running_transition.h"
#include "render/passes/transitions/tests/running_transition_fixtures.h"

namespace tandra {
namespace {

using render::testing::layer_by_layer;
using render::testing::playing_stinger;
using testing::add_heard_source;

inline constexpr int64_t now_ms = 1'700'000'000'000;

Transition fade(uint32_t ms) {
    return Transition{transition_kinds::Fade{}, ms, std::nullopt, std::nullopt, false};
}

void show(ModelState& state, const Uuid& canvas, const Uuid& scene) {
    state.program = std::move(state.program).set(canvas, scene);
}

TEST(TrackOnAir, AProgramChangeFadesWithThePairsTransitionAndTheFirstCycleRecordsNothing) {
    ModelState state = new_collection(1920, 1080, 60, "A");
    state.transition = fade(300);
    const Uuid a = state.scene_order[0];
    const Uuid b = testing::add_scene(state, "B");
    const Uuid main = main_canvas(state)->id;
    const Uuid x = add_heard_source(state, "X", a);
    const Uuid y = add_heard_source(state, "Y", b);
    state.transition_pairs = std::move(state.transition_pairs).set({a, b}, fade(700));

    OnAirTracking tracking;
    OnAirCycle cycle = track_on_air(tracking, state, now_ms);
    EXPECT_EQ(cycle.on_air, (std::set<Uuid>{x}));
    EXPECT_EQ(cycle.main_fade_ms, 300u);
    EXPECT_TRUE(tracking.fades.empty());

    show(state, main, b);
    cycle = track_on_air(tracking, state, now_ms);
    EXPECT_EQ(cycle.on_air, (std::set<Uuid>{y}));
    EXPECT_EQ(cycle.main_fade_ms, 700u);
    EXPECT_EQ(on_air_fade_of(tracking, cycle, x), 700u);
    EXPECT_EQ(on_air_fade_of(tracking, cycle, y), 700u);

    // Back without a transition of its own for the pair: the default, for the sources that moved.
    show(state, main, a);
    cycle = track_on_air(tracking, state, now_ms);
    EXPECT_EQ(cycle.main_fade_ms, 300u);
    EXPECT_EQ(on_air_fade_of(tracking, cycle, x), 300u);

    // Unchanged pairs give the main fade of no change at all: the scene's default.
    cycle = track_on_air(tracking, state, now_ms);
    EXPECT_EQ(cycle.main_fade_ms, 300u);
    EXPECT_EQ(tracking.fades.at(y), 300u);

    // A source removed from the collection leaves no fade behind.
    state.sources.remove(y);
    track_on_air(tracking, state, now_ms);
    EXPECT_FALSE(tracking.fades.contains(y));
}

TEST(TrackOnAir, ALayerShownOrHiddenOnItsOwnFadesWithWhatIsLeftOfItsReveal) {
    ModelState state = new_collection(1920, 1080, 60, "A");
    state.transition = fade(900);
    const Uuid a = state.scene_order[0];
    const Uuid x = testing::add_source(state, "X", "tandra.media");
    testing::edit_source(state, x, [](Source& source) { source.audio = AudioSettings{}; });
    const Uuid layer = testing::add_layer(state, a, item_contents::Source{x});

    OnAirTracking tracking;
    track_on_air(tracking, state, now_ms);
    testing::edit_layer(state, layer, [](Item& item) {
        item.visible = false;
        LayerTransition hide;
        hide.duration_ms = 400;
        item.reveal = Reveal{false, now_ms, hide};
    });
    OnAirCycle cycle = track_on_air(tracking, state, now_ms + 100);
    EXPECT_TRUE(cycle.on_air.empty());
    EXPECT_EQ(on_air_fade_of(tracking, cycle, x), 300u);

    testing::edit_layer(state, layer, [](Item& item) {
        item.visible = true;
        LayerTransition show_in;
        show_in.duration_ms = 400;
        item.reveal = Reveal{true, now_ms + 1000, show_in};
    });
    cycle = track_on_air(tracking, state, now_ms + 1150);
    EXPECT_EQ(cycle.on_air, (std::set<Uuid>{x}));
    EXPECT_EQ(on_air_fade_of(tracking, cycle, x), 250u);

    // Hidden at once, without a reveal: no fade at all.
    testing::edit_layer(state, layer, [](Item& item) {
        item.visible = false;
        item.reveal.reset();
    });
    cycle = track_on_air(tracking, state, now_ms + 2000);
    EXPECT_EQ(on_air_fade_of(tracking, cycle, x), 0u);
}

TEST(TrackOnAir, ACanvasSwitchedOffIsNotHeardButItsChangeUsesTheMainFade) {
    ModelState state = new_collection(1920, 1080, 60, "A");
    state.transition = fade(250);
    const Uuid a = state.scene_order[0];
    const Uuid b = testing::add_scene(state, "B");
    const Uuid vertical =
        testing::add_canvas(state, "Vertical", canvas_roles::Vertical{}, CanvasPresence::hidden);
    const Uuid x = add_heard_source(state, "X", a);
    OnAirTracking tracking;
    track_on_air(tracking, state, now_ms);
    show(state, vertical, b);
    const Uuid y = add_heard_source(state, "Y", b);
    testing::edit_layer(state, (*state.scenes.find(a))->layouts.begin()->second.items[0].id,
                        [](Item& item) { item.visible = false; });
    const OnAirCycle cycle = track_on_air(tracking, state, now_ms);
    EXPECT_EQ(cycle.on_air, std::set<Uuid>{});
    EXPECT_EQ(on_air_fade_of(tracking, cycle, x), 250u);
    EXPECT_FALSE(tracking.fades.contains(y));
}

// Three scenes, one heard source each, and a fourth source shown in both B and C.
struct TransitionScenes {
    ModelState state = new_collection(1920, 1080, 60, "A");
    Uuid a = state.scene_order[0];
    Uuid b = testing::add_scene(state, "B");
    Uuid c = testing::add_scene(state, "C");
    Uuid x = add_heard_source(state, "X", a);
    Uuid y = add_heard_source(state, "Y", b);
    Uuid z = add_heard_source(state, "Z", c);
    Uuid both = add_heard_source(state, "Both", b);
    TransitionScenes() {
        testing::add_layer(state, c, item_contents::Source{both});
        show(state, main_canvas(state)->id, c);
    }
};

// The levels are those the next cycle, 50 ms on, is to reach; the pace is the ms per whole unit
// of gain that gets there in those 50 ms.
TEST(MainTransitionLevels, EachSourceIsHeardByItsSidesWeightAtTheNextCycle) {
    TransitionScenes f;
    const auto levels_at = [&](const render::RunningTransition& t, int64_t at_ms) {
        return main_transition_levels(f.state, {&t, 1}, at_ms, 50);
    };

    // Layer by layer, B to C: B's sound is gone at 500 ms, C's comes in from 500 ms to 1000 ms.
    const render::RunningTransition split = layer_by_layer(f.b, f.c, now_ms, 1000, {500, 500});
    EXPECT_EQ(levels_at(split, now_ms + 200),
              (std::map<Uuid, TransitionLevel>{
                  {f.y, {0.5f, 500}}, {f.z, {0.0f, 0}}, {f.both, {0.5f, 500}}}));
    EXPECT_EQ(levels_at(split, now_ms + 700),
              (std::map<Uuid, TransitionLevel>{
                  {f.y, {0.0f, 0}}, {f.z, {0.5f, 500}}, {f.both, {0.5f, 500}}}));

    // A crossfading stinger into C that interrupted the split of A into B: the outgoing half is
    // shared by the split's weights (A at a half, B not yet in), and the source of B and C hears
    // only C's share.
    render::RunningTransition into_c = playing_stinger(f.c, now_ms, 1000, true);
    render::RunningTransition earlier = layer_by_layer(f.a, f.b, now_ms, 2000, {1000, 1000});
    into_c.from = std::make_shared<const render::RunningTransition>(earlier);
    const auto nested = levels_at(into_c, now_ms + 450);
    EXPECT_FLOAT_EQ(nested.at(f.x).level, 0.25f);
    EXPECT_FLOAT_EQ(nested.at(f.y).level, 0.0f);
    EXPECT_FLOAT_EQ(nested.at(f.z).level, 0.5f);
    EXPECT_FLOAT_EQ(nested.at(f.both).level, 0.5f);

    // A transition into a scene that is not the main canvas's program is not the program's.
    EXPECT_TRUE(
        levels_at(layer_by_layer(f.c, f.b, now_ms, 1000, {500, 500}), now_ms + 200).empty());
}

}  // namespace
}  // namespace tandra
