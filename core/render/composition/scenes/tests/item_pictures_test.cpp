#include <gtest/gtest.h>

#include <vector>

#include "render/composition/scenes/draw_scene_picture.h"

namespace tandra::render {
namespace {

const Uuid canvas{{1}}, item{{2}}, nested_scene{{3}};

// Answers the starting question as told and counts the item-picture questions.
struct CountingServices : SceneServices {
    bool starting = false;
    std::vector<uint64_t> asked;
    std::optional<ItemLayerPicture> item_picture(WGPUCommandEncoder, ItemLayerRecord&,
                                                 const SceneGroup&, const ItemSpan&,
                                                 uint64_t layer) override {
        asked.push_back(layer);
        return ItemLayerPicture{"", nullptr, std::make_shared<const gpu::Owned<WGPUBindGroup>>()};
    }
    bool shows_starting_live_source(const Uuid& scene) override {
        return starting && scene == nested_scene;
    }
};

SceneGroup group_with_span() {
    SceneGroup group;
    group.layout.layers.resize(4);
    group.layout.layers[2].nested_scene = nested_scene;
    group.item_spans.push_back({item, 1, 3, {Uuid{{9}}, 4}, "[blur]"});
    return group;
}

TEST(ItemPictures, RecordsAreMadeInProgramModeUnlessALiveSourceIsStillStarting) {
    struct Case {
        SceneDrawMode mode;
        bool has_record;
        bool starting;
        bool record_after;
        std::vector<uint64_t> asked;
    };
    const Case cases[] = {
        {SceneDrawMode::Program, false, false, true, {1, 2}},
        {SceneDrawMode::Program, false, true, false, {}},
        {SceneDrawMode::Program, true, true, true, {1, 2}},  // a record is used while starting
        {SceneDrawMode::KnownItems, false, false, false, {}},
        {SceneDrawMode::KnownItems, true, false, true, {1, 2}},
        {SceneDrawMode::Thumbnail, true, false, true, {}},
    };
    for (const Case& c : cases) {
        CanvasLayerState state;
        if (c.has_record) {
            state[{canvas, item}];
        }
        CountingServices services;
        services.starting = c.starting;
        DrawContext context;
        const SceneDrawOptions options{canvas, c.mode, &state, &services};
        const OverridePictures overrides =
            collect_override_pictures(nullptr, group_with_span(), options, services, context);
        EXPECT_EQ(state.contains({canvas, item}), c.record_after);
        EXPECT_EQ(services.asked, c.asked);
        EXPECT_EQ(overrides.size(), c.asked.size());
        EXPECT_EQ(context.seen_items.contains(item), c.mode != SceneDrawMode::Thumbnail);
        if (c.record_after && !c.has_record) {
            const ItemLayerRecord& made = state.at({canvas, item});
            EXPECT_EQ(made.place, (ItemPlace{Uuid{{9}}, 4}));
            EXPECT_EQ(made.filter_settings, "[blur]");
        }
    }
}

TEST(ItemPictures, TheStandInShowsThePictureTheRecordHolds) {
    SceneServices stand_in;
    ItemLayerRecord record;
    const ItemSpan span{item, 5, 8, {}, ""};
    auto group = std::make_shared<const gpu::Owned<WGPUBindGroup>>();
    record.layers = {std::nullopt, ItemLayerPicture{"key", nullptr, group}};
    const SceneGroup scene;
    EXPECT_FALSE(stand_in.item_picture(nullptr, record, scene, span, 5));
    EXPECT_EQ(stand_in.item_picture(nullptr, record, scene, span, 6)->key, "key");
    EXPECT_FALSE(stand_in.item_picture(nullptr, record, scene, span, 7));
}

}  // namespace
}  // namespace tandra::render
