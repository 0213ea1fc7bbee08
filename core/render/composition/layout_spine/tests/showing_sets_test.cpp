#include <gtest/gtest.h>

#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_spine/showing_sets.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

Reveal show_reveal(bool showing) {
    Reveal r;
    r.showing = showing;
    r.started_ms = 1000;
    r.transition.delay_ms = 100;
    r.transition.duration_ms = 500;
    return r;
}

TEST(ShowingSets, HeldBackLayersAreUpcomingAndLinksComeAlong) {
    ModelState state = new_collection(1920, 1080, 30, "A");
    const Uuid main = main_canvas_id(state);
    const Uuid a = state.scene_order[0];
    const Uuid b = add_scene(state, "B");
    const Uuid camera = add_source(state, "Camera", "tandra.camera");
    const Uuid mirror = add_source(state, "Mirror", "tandra.mirror");
    set_node_ref(state, mirror, "source", camera);
    const Uuid later = add_source(state, "Later", "tandra.color");
    const Uuid hidden = add_source(state, "Hidden", "tandra.color");
    add_layer(state, a, item_contents::Source{mirror});
    const Uuid held = add_layer(state, a, item_contents::Scene{b});
    const Uuid off = add_layer(state, a, item_contents::Source{hidden});
    const Uuid b_item = add_layer(state, b, item_contents::Source{later});
    add_layer(state, b, item_contents::Scene{a});  // B shows A back: the walk still ends
    change_layer(state, a, held, [](Item& i) { i.reveal = show_reveal(true); });
    change_layer(state, a, off, [](Item& i) { i.visible = false; });

    struct Row {
        int64_t now;
        std::set<Uuid> showing, upcoming;
    };
    for (const Row& row : {
             // Before the delay: B's source waits; the mirror and its camera are on screen.
             Row{1050, {mirror, camera}, {later}},
             Row{1100, {mirror, camera, later}, {}},
         }) {
        SCOPED_TRACE(row.now);
        const ShowingSets sets = showing_sets(state, main, a, row.now);
        EXPECT_EQ(sets.showing, row.showing);
        EXPECT_EQ(sets.upcoming, row.upcoming);
    }
    const std::set<Uuid> items = showing_items_at(state, main, a, 1100);
    EXPECT_TRUE(items.contains(held));
    EXPECT_TRUE(items.contains(b_item));
    EXPECT_FALSE(items.contains(off));
    EXPECT_FALSE(showing_items_at(state, main, a, 1050).contains(b_item));
}

TEST(LayerShowingAt, ARunningHideStillShows) {
    struct Row {
        bool visible;
        bool showing;
        int64_t now;
        LayerShowing at;
    };
    for (Row row : {Row{true, true, 1099, LayerShowing::held_back},
                    Row{true, true, 1100, LayerShowing::shown},
                    Row{true, false, 0, LayerShowing::shown},
                    Row{false, false, 1599, LayerShowing::shown},
                    Row{false, false, 1600, LayerShowing::hidden},
                    Row{false, true, 1200, LayerShowing::hidden}}) {
        SCOPED_TRACE(row.now);
        Item item;
        item.visible = row.visible;
        item.reveal = show_reveal(row.showing);
        EXPECT_EQ(layer_showing_at(item, row.now), row.at);
    }
}

TEST(LayoutContextForCanvas, NeedsAKnownCanvas) {
    ModelState state = new_collection(1280, 720, 30, "A");
    const Uuid main = main_canvas_id(state);
    const std::optional<LayoutContext> c = layout_context_for_canvas(state, {}, main, 5);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->target.id, main);
    EXPECT_EQ(c->drawing.id, main);
    EXPECT_NEAR(c->target.aspect, 16.0 / 9.0, 1e-12);
    EXPECT_EQ(c->frame_time_ms, 5);
    EXPECT_FALSE(layout_context_for_canvas(state, {}, Uuid{{7}}, 5).has_value());
}

}  // namespace
}  // namespace tandra::render
