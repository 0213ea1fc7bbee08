#include "render/composition/layout_spine/visible_layers.h"

#include <gtest/gtest.h>

#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

LayoutContext context_for(const ModelState& state) {
    LayoutMeasures m;
    m.picture_size = [](const Uuid&) -> std::optional<MeasuredPixels> { return std::nullopt; };
    const LayoutCanvas main = layout_canvas(*main_canvas(state));
    return LayoutContext{state, m, main, main, main, 0};
}

struct Board {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    Uuid scene = state.scene_order[0];

    // A colour layer of `size` (heights) with its top left at `pos`, drawn over those before.
    Uuid colour(std::pair<double, double> pos, std::pair<double, double> size) {
        const Uuid source = add_source(state, "Colour", "tandra.color");
        set_source_property(state, source, "size", Value{size});
        show(source, pos);
        return source;
    }
    void show(const Uuid& source, std::pair<double, double> pos) {
        const Uuid item = add_layer(state, scene, item_contents::Source{source});
        change_layer(state, scene, item, [&](Item& i) {
            Transform at;
            at.pos = pos;
            i.placement = Free{at};
        });
    }
    std::vector<Uuid> visible() { return visible_layer_sources(context_for(state), scene); }
};

TEST(VisibleLayers, ALayerUnderAWholeCanvasLayerIsHiddenAndAStripOfATenthIsSeen) {
    Board hidden;
    hidden.colour({0.2, 0.2}, {0.3, 0.3});
    const Uuid cover = hidden.colour({0, 0}, {16.0 / 9.0, 1});
    EXPECT_EQ(hidden.visible(), std::vector<Uuid>{cover});

    Board strip;
    const Uuid under = strip.colour({0, 0}, {1, 1});
    const Uuid over = strip.colour({0.1, 0}, {16.0 / 9.0, 1});
    EXPECT_EQ(strip.visible(), (std::vector<Uuid>{under, over}));

    // 96 % covered counts as hidden.
    Board mostly;
    mostly.colour({0, 0}, {1, 1});
    const Uuid top = mostly.colour({0.04, 0}, {16.0 / 9.0, 1});
    EXPECT_EQ(mostly.visible(), std::vector<Uuid>{top});
}

TEST(VisibleLayers, EachSourceIsListedOnceInPositionOrder) {
    Board board;
    const Uuid right = board.colour({1.2, 0.1}, {0.2, 0.2});
    const Uuid lower_left = board.colour({0.1, 0.6}, {0.2, 0.2});
    const Uuid upper_left = board.colour({0.1, 0.1}, {0.2, 0.2});
    board.show(right, {1.4, 0.7});  // the same source again, elsewhere
    EXPECT_EQ(board.visible(), (std::vector<Uuid>{upper_left, lower_left, right}));
}

TEST(VisibleLayers, PointsInsideATurnedQuad) {
    const ScreenQuad diamond{{{1, 0}, {2, 1}, {1, 2}, {0, 1}}};
    EXPECT_TRUE(point_in_quad(diamond, {1, 1}));
    EXPECT_TRUE(point_in_quad(diamond, {0.6, 1.2}));
    EXPECT_FALSE(point_in_quad(diamond, {0.2, 0.2}));
    EXPECT_FALSE(point_in_quad(diamond, {1.9, 1.9}));
}

}  // namespace
}  // namespace tandra::render
