#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/generated/ambient_tints/border_effect.h"

namespace tandra::render {
namespace {

Filter ambient(uint8_t n, bool enabled = true) {
    Filter f;
    f.id = Uuid{{n, 0xEF}};
    f.type_id = "tandra.filter.ambient";
    f.enabled = enabled;
    return f;
}

struct Collection {
    void source(uint8_t n, std::vector<Filter> filters) {
        Source s;
        s.id = Uuid{{n}};
        s.type_id = "tandra.camera";
        s.filters = std::move(filters);
        state.sources = std::move(state.sources).set(s.id, share(std::move(s)));
    }
    void scene(uint8_t n, std::vector<Filter> filters) {
        Scene s;
        s.id = Uuid{{n}};
        s.filters = std::move(filters);
        state.scenes = std::move(state.scenes).set(s.id, share(std::move(s)));
    }
    ModelState state;
};

TEST(BorderEffect, TheNamedLayersFirstTintedEffectOrTheSmallestTintedIdOfAll) {
    Collection model;
    Filter blur = ambient(0x01);
    blur.type_id = "tandra.filter.blur";
    model.source(1, {blur, ambient(0x30, false), ambient(0x20), ambient(0x10)});
    model.source(2, {ambient(0x40, false)});
    model.scene(3, {ambient(0x05), ambient(0x08)});
    AmbientTints tints;
    for (uint8_t n : {0x01, 0x30, 0x20, 0x10, 0x40, 0x08}) {
        tints.tints[Uuid{{n, 0xEF}}] = AmbientEase{};
    }
    struct Case {
        std::optional<Uuid> from;
        std::optional<uint8_t> effect;
    };
    const Case cases[] = {
        {Uuid{{1}}, 0x20},          // the first enabled one with a tint, in the layer's order
        {Uuid{{2}}, std::nullopt},  // its only effect is disabled
        {Uuid{{3}}, 0x08},          // a scene; its first effect has no tint yet
        {Uuid{{9}}, std::nullopt},  // no such layer
        {std::nullopt, 0x08},       // the smallest tinted id of the collection
    };
    for (const Case& c : cases) {
        const std::optional<Filter> got = border_ambient_effect(model.state, c.from, tints);
        ASSERT_EQ(got.has_value(), c.effect.has_value());
        if (got) {
            EXPECT_EQ(got->id, (Uuid{{*c.effect, 0xEF}}));
        }
    }
    EXPECT_FALSE(border_ambient_effect(model.state, std::nullopt, AmbientTints{}));
}

}  // namespace
}  // namespace tandra::render

#include "render/generated/ambient_tints/followed_nodes.h"

namespace tandra::render {
namespace {

TEST(FollowedNodes, EachFollowedSourceAndSceneOnceInIdOrder) {
    Collection model;
    model.source(4, {});
    model.source(2, {});
    model.scene(7, {});
    FollowGraph graph;
    // Two effects follow source 4; 9 is in no table (a stale id is never sampled).
    graph.followed[Uuid{{0xE1}}] = {Uuid{{4}}, Uuid{{7}}, Uuid{{9}}};
    graph.followed[Uuid{{0xE2}}] = {Uuid{{4}}, Uuid{{2}}};
    EXPECT_EQ(followed_source_ids(graph, model.state), (std::vector<Uuid>{Uuid{{2}}, Uuid{{4}}}));
    EXPECT_EQ(followed_scene_ids(graph, model.state), std::vector<Uuid>{Uuid{{7}}});
    EXPECT_TRUE(followed_source_ids(FollowGraph{}, model.state).empty());
}

}  // namespace
}  // namespace tandra::render
