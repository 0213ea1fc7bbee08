#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/rules/settling.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using testing::add_layer;
using testing::add_scene;
using testing::add_source;
using testing::change_layer;
using testing::main_canvas_id;
using testing::set_source_property;

constexpr int64_t t0 = 1'700'000'000'000;

Reveal reveal_of(bool showing, int64_t started_ms, uint32_t duration_ms, uint32_t delay_ms = 0) {
    LayerTransition transition;
    transition.duration_ms = duration_ms;
    transition.delay_ms = delay_ms;
    return Reveal{showing, started_ms, transition};
}

Filter filter_of(std::string type_id) {
    Filter filter;
    filter.id = new_id();
    filter.type_id = std::move(type_id);
    return filter;
}

RunningTransition running(const Uuid& canvas, const Uuid& from, const Uuid& to, int64_t started_ms,
                          uint64_t length_ms) {
    RunningTransition t;
    t.canvas = canvas;
    t.from_scene = from;
    t.to_scene = to;
    t.started_ms = started_ms;
    t.length_ms = length_ms;
    return t;
}

class SettlingTest : public ::testing::Test {
  protected:
    ModelState state = new_collection(1920, 1080, 30, "Start");
    Uuid canvas = main_canvas_id(state);
    Uuid on_air = *state.program.find(canvas);
    Uuid camera = add_source(state, "Camera", "tandra.camera");
    Uuid layer = add_layer(state, on_air, item_contents::Source{camera});
    SettleSample sample;

    void add_filter(const Uuid& source_id, Filter filter) {
        Source source = **state.sources.find(source_id);
        source.filters.push_back(std::move(filter));
        state.sources = std::move(state.sources).set(source_id, share(std::move(source)));
    }
    SettleOutcome layer_at(int64_t now) const { return layer_settled(state, layer, now, sample); }
    SettleOutcome scene_at(int64_t now) const { return scene_settled(state, on_air, now, sample); }
};

TEST_F(SettlingTest, LayersAreMissingHiddenBehindOrSettled) {
    EXPECT_EQ(layer_settled(state, new_id(), t0, sample), SettleOutcome::missing);
    EXPECT_EQ(layer_at(t0), SettleOutcome::settled);
    state.rev = 5;
    sample.rev = 4;
    EXPECT_EQ(layer_at(t0), SettleOutcome::busy);
    sample.rev = 5;
    EXPECT_EQ(layer_at(t0), SettleOutcome::settled);
    change_layer(state, on_air, layer, [](Item& item) { item.visible = false; });
    EXPECT_EQ(layer_at(t0), SettleOutcome::busy);  // however long ago it was hidden
}

TEST_F(SettlingTest, LayersWaitForTheirShowAndHide) {
    change_layer(state, on_air, layer,
                 [](Item& item) { item.reveal = reveal_of(true, t0, 500, 200); });
    EXPECT_EQ(layer_at(t0 + 699), SettleOutcome::busy);
    EXPECT_EQ(layer_at(t0 + 700), SettleOutcome::settled);

    // A hidden layer holds its scene back only while it fades out.
    change_layer(state, on_air, layer, [](Item& item) {
        item.visible = false;
        item.reveal = reveal_of(false, t0, 300);
    });
    EXPECT_EQ(scene_at(t0 + 299), SettleOutcome::busy);
    EXPECT_EQ(scene_at(t0 + 300), SettleOutcome::settled);
}

TEST_F(SettlingTest, BusySourcesAndFadingFiltersHoldLayersBack) {
    sample.busy_sources = {camera};
    EXPECT_EQ(layer_at(t0), SettleOutcome::busy);
    sample.busy_sources.clear();

    Filter fading = filter_of("tandra.filter.color");
    fading.fades.emplace("opacity", Fade{0, t0, 400, {}});
    Filter off = fading;
    off.id = new_id();
    off.enabled = false;
    off.fades.begin()->second.duration_ms = 5000;
    add_filter(camera, fading);
    add_filter(camera, off);
    EXPECT_EQ(layer_at(t0 + 399), SettleOutcome::busy);
    EXPECT_EQ(layer_at(t0 + 400), SettleOutcome::settled);  // the disabled filter's fade counts not
}

TEST_F(SettlingTest, ForwardingSourcesWaitForWhatTheyShow) {
    const Uuid mirror = add_source(state, "Mirror", "tandra.mirror");
    set_source_property(state, mirror, "source", Value(PropertyNodeRef{camera}));
    change_layer(state, on_air, layer,
                 [&](Item& item) { item.content = item_contents::Source{mirror}; });
    sample.busy_sources = {camera};
    EXPECT_EQ(layer_at(t0), SettleOutcome::busy);
}

TEST_F(SettlingTest, DevelopFiltersRunTheirClampedDelayAndDuration) {
    struct Case {
        std::vector<std::pair<std::string, Value>> props;
        int64_t busy_until;  // ms after the replay
    };
    const Case cases[] = {
        {{}, 3000},
        {{{"delay", Value(100.0)}}, 33000},
        {{{"duration", Value(0.05)}}, 200},
        {{{"delay", Value(int64_t{-4})}, {"duration", Value(500.0)}}, 120000},
        {{{"delay", Value(1.5)}, {"duration", Value(PropertyText{"long"})}}, 4500},
    };
    for (const Case& c : cases) {
        Filter develop = filter_of("tandra.filter.develop");
        for (const auto& [key, value] : c.props) {
            develop.props.values.insert_or_assign(key, value);
        }
        EXPECT_FALSE(develop_busy(state, develop, t0));  // never replayed
        ModelState replayed = state;
        replayed.filter_replays = replayed.filter_replays.set(develop.id, t0);
        EXPECT_TRUE(develop_busy(replayed, develop, t0 + c.busy_until - 1)) << c.busy_until;
        EXPECT_FALSE(develop_busy(replayed, develop, t0 + c.busy_until)) << c.busy_until;
        replayed.filter_rewinds = replayed.filter_rewinds.set(develop.id, {});
        EXPECT_TRUE(develop_busy(replayed, develop, t0 + 10'000'000));
    }
}

TEST_F(SettlingTest, DevelopWindowsOfTheRendererCount) {
    const Filter develop = filter_of("tandra.filter.develop");
    add_filter(camera, develop);
    sample.developing[develop.id] = DevelopWindow{t0, 1000};
    EXPECT_FALSE(filters_settled(state, camera, t0 + 999, sample));
    EXPECT_TRUE(filters_settled(state, camera, t0 + 1000, sample));
    EXPECT_TRUE(filters_settled(state, new_id(), t0, sample));
}

TEST_F(SettlingTest, ScenesSettleOnlyOnAirOnTheMainCanvas) {
    const Uuid other = add_scene(state, "Other");
    EXPECT_EQ(scene_settled(state, new_id(), t0, sample), SettleOutcome::missing);
    EXPECT_EQ(scene_settled(state, other, t0, sample), SettleOutcome::busy);
    EXPECT_EQ(scene_at(t0), SettleOutcome::settled);

    sample.transitions.push_back(running(canvas, other, on_air, t0, 500));
    EXPECT_EQ(scene_at(t0 + 499), SettleOutcome::busy);
    EXPECT_EQ(scene_at(t0 + 500), SettleOutcome::settled);
    sample.transitions.back().open_ended = true;
    EXPECT_EQ(scene_at(t0 + 100'000), SettleOutcome::busy);
}

TEST_F(SettlingTest, SoundOnlySourcesNeverHoldAScene) {
    const Uuid mic = add_source(state, "Mic", "tandra.audio_input");
    add_layer(state, on_air, item_contents::Source{mic});
    sample.busy_sources = {mic};
    EXPECT_EQ(scene_at(t0), SettleOutcome::settled);
    sample.busy_sources = {camera};
    EXPECT_EQ(scene_at(t0), SettleOutcome::busy);
}

TEST_F(SettlingTest, NestingIsLookedIntoEightLevelsDeepAndEachSceneOnce) {
    // Level k shows level k + 1; the busy camera sits in the last one.
    std::vector<Uuid> chain{on_air};
    for (int level = 1; level <= 9; ++level) {
        chain.push_back(add_scene(state, "Level " + std::to_string(level)));
        add_layer(state, chain[chain.size() - 2], item_contents::Scene{chain.back()});
    }
    change_layer(state, on_air, layer, [](Item& item) { item.visible = false; });
    const Uuid busy = add_source(state, "Busy", "tandra.camera");
    sample.busy_sources = {busy};
    add_layer(state, chain[9], item_contents::Source{busy});
    EXPECT_EQ(scene_at(t0), SettleOutcome::settled);  // level 9 is beyond reach
    add_layer(state, chain[8], item_contents::Source{busy});
    EXPECT_EQ(scene_at(t0), SettleOutcome::busy);

    // A scene that shows itself is settled at the repeat.
    const Uuid loop = add_scene(state, "Loop");
    add_layer(state, loop, item_contents::Scene{loop});
    std::vector<Uuid> path;
    EXPECT_TRUE(scene_content_settled(state, canvas, loop, t0, sample, 0, path));
    EXPECT_TRUE(path.empty());
}

TEST_F(SettlingTest, LayerByLayerPlansHoldEachLayerForItsOwnPart) {
    const Uuid from = add_scene(state, "From");
    LayerPlan plan;
    LayerTransition fade;
    fade.duration_ms = 300;
    fade.delay_ms = 100;
    const Uuid glider = new_id();
    plan.entries.push_back(LayerStep{fade, layer, 200});
    plan.glides.emplace_back(glider, new_id());
    plan.total_ms = 900;
    sample.transitions.push_back(running(canvas, from, on_air, t0, 900));
    sample.transitions.back().plan = plan;
    EXPECT_EQ(layer_at(t0 + 599), SettleOutcome::busy);
    EXPECT_EQ(layer_at(t0 + 600), SettleOutcome::settled);

    Item held;
    held.id = glider;
    held.content = item_contents::Divider{};
    std::vector<Uuid> path;
    EXPECT_FALSE(item_settled(state, canvas, held, t0 + 899, sample, 0, path));
    EXPECT_TRUE(item_settled(state, canvas, held, t0 + 900, sample, 0, path));
}

TEST_F(SettlingTest, OtherTransitionsHoldTheLayersOfTheirScenes) {
    const Uuid from = add_scene(state, "From");
    sample.transitions.push_back(running(canvas, from, on_air, t0, 500));
    EXPECT_EQ(layer_at(t0 + 499), SettleOutcome::busy);
    EXPECT_EQ(layer_at(t0 + 500), SettleOutcome::settled);

    // A layer marked to skip the glide of a Move transition takes no part in it.
    sample.transitions.back().moves_layers = true;
    Scene scene = **state.scenes.find(on_air);
    scene.move_items[layer].skip = true;
    state.scenes = std::move(state.scenes).set(on_air, share(std::move(scene)));
    EXPECT_EQ(layer_at(t0), SettleOutcome::settled);
    sample.transitions.back().moves_layers = false;
    EXPECT_EQ(layer_at(t0), SettleOutcome::busy);
    // A transition on another canvas is no matter.
    sample.transitions.back().canvas = new_id();
    EXPECT_EQ(layer_at(t0), SettleOutcome::settled);
}

TEST_F(SettlingTest, TextsRevealWhileTypingTheirCurrentText) {
    const Uuid text = add_source(state, "Caption", "tandra.text");
    set_source_property(state, text, "text", Value(PropertyText{"Hello"}));
    EXPECT_FALSE(text_revealing(state, new_id(), t0, sample));
    EXPECT_FALSE(text_revealing(state, text, t0, sample));

    state.typing = state.typing.set(text, Typing{"Hello", t0, 0, 1000});
    EXPECT_TRUE(text_revealing(state, text, t0 + 999, sample));
    EXPECT_FALSE(text_revealing(state, text, t0 + 1000, sample));
    set_source_property(state, text, "text", Value(PropertyText{"Changed"}));
    EXPECT_FALSE(text_revealing(state, text, t0, sample));  // typing an older text

    sample.busy_sources = {text};
    EXPECT_TRUE(text_revealing(state, text, t0, sample));
    sample.busy_sources.clear();

    state.rev = 3;
    sample.rev = 2;
    EXPECT_FALSE(text_revealing(state, text, t0, sample));  // no reveal set
    set_source_property(state, text, "reveal", Value(PropertyEnum{"none"}));
    EXPECT_FALSE(text_revealing(state, text, t0, sample));
    set_source_property(state, text, "reveal", Value(PropertyEnum{"typewriter"}));
    EXPECT_TRUE(text_revealing(state, text, t0, sample));
    sample.rev = 3;
    EXPECT_FALSE(text_revealing(state, text, t0, sample));
}

}  // namespace
}  // namespace tandra
