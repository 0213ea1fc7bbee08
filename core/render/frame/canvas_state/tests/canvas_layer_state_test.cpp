#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "render/frame/canvas_state/canvas_layer_state.h"

namespace tandra::render {
namespace {

const Uuid canvas_a{{1}}, canvas_b{{2}}, canvas_c{{3}};
const Uuid item_1{{0, 1}}, item_2{{0, 2}};

CanvasLayerState four_records() {
    CanvasLayerState state;
    for (const Uuid& canvas : {canvas_a, canvas_b, canvas_c}) {
        state[{canvas, item_1}].filter_settings = "one";
    }
    state[{canvas_a, item_2}].place = {canvas_a, 3};
    return state;
}

std::vector<LayerStateKey> keys(const CanvasLayerState& state) {
    std::vector<LayerStateKey> out;
    for (const auto& entry : state) {
        out.push_back(entry.first);
    }
    std::sort(out.begin(), out.end(), [](const LayerStateKey& l, const LayerStateKey& r) {
        return std::tie(l.canvas, l.item) < std::tie(r.canvas, r.item);
    });
    return out;
}

TEST(CanvasLayerState, OnlyTheDrawnCanvasAndTheFurtherOutputsCanvasKeepTheirRecords) {
    struct Case {
        std::optional<Uuid> second;
        std::vector<LayerStateKey> kept;
    };
    const Case cases[] = {
        {std::nullopt, {{canvas_a, item_1}, {canvas_a, item_2}}},
        {canvas_c, {{canvas_a, item_1}, {canvas_a, item_2}, {canvas_c, item_1}}},
        {canvas_a, {{canvas_a, item_1}, {canvas_a, item_2}}},
    };
    for (const Case& c : cases) {
        CanvasLayerState state = four_records();
        keep_canvases(state, canvas_a, c.second);
        EXPECT_EQ(keys(state), c.kept);
    }
}

TEST(CanvasLayerState, TheLayoutGetsACopyOfTheDrawnCanvasSharingItsPictures) {
    CanvasLayerState state = four_records();
    auto shared = std::make_shared<const GpuTexture>();
    state[{canvas_a, item_2}].layers.push_back(ItemLayerPicture{"k", shared, nullptr});
    const CanvasLayerState copy = canvas_entries(state, canvas_a);
    EXPECT_EQ(keys(copy), (std::vector<LayerStateKey>{{canvas_a, item_1}, {canvas_a, item_2}}));
    EXPECT_EQ(copy.at({canvas_a, item_2}).layers.at(0)->picture, shared);
    EXPECT_EQ(copy.at({canvas_a, item_2}).place, (ItemPlace{canvas_a, 3}));
    EXPECT_EQ(state.size(), 4u);
}

TEST(CanvasLayerState, ItemsNotSeenByTheDrawAreDroppedFromTheDrawnCanvasOnly) {
    CanvasLayerState state = four_records();
    keep_seen_items(state, canvas_a, UuidSet{item_2});
    EXPECT_EQ(keys(state), (std::vector<LayerStateKey>{
                               {canvas_a, item_2}, {canvas_b, item_1}, {canvas_c, item_1}}));
    keep_seen_items(state, canvas_b, UuidSet{});
    EXPECT_EQ(keys(state), (std::vector<LayerStateKey>{{canvas_a, item_2}, {canvas_c, item_1}}));
}

TEST(CanvasLayerState, ShortOfMemoryRecordsMadeSinceTheFrameStartedGoAndTheRestDropPictures) {
    CanvasLayerState state = four_records();
    for (auto& [key, record] : state) {
        record.layers = {ItemLayerPicture{"kept", nullptr, nullptr}, std::nullopt};
    }
    LayerStateKeys at_start;
    collect_layer_state_keys(state, at_start);
    EXPECT_EQ(at_start.size(), 4u);
    state[{canvas_b, item_2}].filter_settings = "made during the frame";
    release_layer_pictures(state, at_start);
    EXPECT_EQ(keys(state), keys(four_records()));
    for (const auto& [key, record] : state) {
        ASSERT_EQ(record.layers.size(), 2u);  // the layers stay, without pictures
        EXPECT_FALSE(record.layers[0]);
    }
    EXPECT_EQ(state.at({canvas_a, item_2}).place, (ItemPlace{canvas_a, 3}));
}

}  // namespace
}  // namespace tandra::render
