#include "render/passes/move_transition/move_groups.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra::render {
namespace {

const Uuid canvas{{0x31}};
const Uuid region_scene{{0x40}};
const Uuid camera{{0x11}};

Item layer(uint8_t id, bool clipped = false) {
    Item out;
    out.id = Uuid{{id}};
    out.content = item_contents::Source{camera};
    out.clip.to_below = clipped;
    out.label = "layer";
    out.opacity = 0.5;
    return out;
}

LayerShape box(double x) {
    return LayerShape{std::nullopt, {x, 0}, 1, 0.5, 0, 0};
}

ClipRegion region(std::vector<LayerShape> shapes, bool filters = false, bool isolated = false) {
    return ClipRegion{std::move(shapes), region_scene, filters, isolated};
}

struct Frame {
    ModelState model;
    MoveOpacityOverrides opacity;
    MoveGroupNesting nesting{model, canvas, FrameSize{}, 0, opacity};

    std::vector<Item> nest(const std::vector<MoveOutputLayer>& layers) {
        std::vector<Item> out;
        nest_clip_regions(out, nesting, layers, 0);
        return out;
    }

    // The layers of the group scene a layer shows.
    const std::vector<Item>& group(const Item& shown) {
        const auto& scene = *model.scenes.find(std::get<item_contents::Scene>(shown.content).scene);
        EXPECT_EQ(scene->name.text(), "Move transition (group)");
        EXPECT_TRUE(scene->no_audio);
        return scene->layouts.at(canvas).items;
    }
};

bool is_mask(const Item& item) {
    const auto* source = std::get_if<item_contents::Source>(&item.content);
    return source != nullptr && source->source == move_clip_source_id;
}

TEST(DeriveId, ExclusiveOrsTheIdAsOneBigEndianNumber) {
    const Uuid id{{0xFF, 0, 0, 0, 0, 0, 0, 1, 0x10, 0, 0, 0, 0, 0, 0, 0x0F}};
    const Uuid expected{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0E}};
    EXPECT_EQ(derive_id(id, 0x1000000000000001, 0xFF00000000000001), expected);
    EXPECT_EQ(derive_id(derive_id(id, 7, 9), 7, 9), id);
}

TEST(NestClipRegions, TwoShapesNestTheFirstOutermost) {
    Frame f;
    const ClipRegion r = region({box(0), box(1)});
    const auto out = f.nest({{layer(1), {r}}, {layer(2, true), {r}}});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(is_mask(out[0]));
    EXPECT_EQ(std::get<Free>(out[0].placement).transform.pos, (std::pair<double, double>{0, 0}));
    EXPECT_EQ(f.opacity.at(out[0].id), clip_mask_only);
    EXPECT_EQ(out[1].opacity, 1);
    EXPECT_EQ(out[1].label, std::nullopt);
    const auto& outer = f.group(out[1]);
    ASSERT_EQ(outer.size(), 2u);
    EXPECT_TRUE(is_mask(outer[0]));
    EXPECT_EQ(std::get<Free>(outer[0].placement).transform.pos, (std::pair<double, double>{1, 0}));
    const auto& members = f.group(outer[1]);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].id, Uuid{{1}});
    EXPECT_EQ(members[1].id, Uuid{{2}});
    EXPECT_EQ(f.opacity.size(), 2u);

    // The same input in another frame gives the same ids.
    Frame again;
    const auto same = again.nest({{layer(1), {r}}, {layer(2, true), {r}}});
    EXPECT_EQ(same[0].id, out[0].id);
    EXPECT_EQ(same[1].id, out[1].id);
}

TEST(NestClipRegions, ASingleMemberIsWrappedOnlyWhenItClipsBelow) {
    Frame f;
    const auto plain = f.nest({{layer(1), {region({box(0)})}}});
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_TRUE(is_mask(plain[0]));
    EXPECT_EQ(plain[1].id, Uuid{{1}});

    const auto clipped = f.nest({{layer(1, true), {region({box(0)})}}});
    ASSERT_EQ(clipped.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<item_contents::Scene>(clipped[1].content));
    EXPECT_EQ(f.group(clipped[1]).front().id, Uuid{{1}});
}

TEST(NestClipRegions, RunsOfOneRegionGroupAndOtherLayersPassUnchanged) {
    Frame f;
    const ClipRegion r = region({box(0)});
    const auto out = f.nest({{layer(1), {r}}, {layer(2), {}}, {layer(3), {r}}});
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[2], layer(2));
    EXPECT_NE(out[0].id, out[3].id);  // each group has its own count
}

TEST(NestClipRegions, FiltersAndIsolation) {
    Frame f;
    Scene nested;
    nested.id = region_scene;
    nested.name = *parse_name("Corner");
    nested.filters.push_back(Filter{});
    f.model.scenes = f.model.scenes.set(region_scene, share(nested));
    const auto filtered = f.nest({{layer(1), {region({}, true)}}});
    ASSERT_EQ(filtered.size(), 1u);
    const auto& scene =
        *f.model.scenes.find(std::get<item_contents::Scene>(filtered[0].content).scene);
    EXPECT_EQ(scene->filters, nested.filters);

    Item first = layer(1, true);
    first.clip.keep_inside = 4;
    const auto isolated =
        f.nest({{first, {region({}, false, true)}}, {layer(2, true), {region({}, false, true)}}});
    ASSERT_EQ(isolated.size(), 1u);
    EXPECT_EQ(isolated[0].clip, first.clip);  // the group clips as its first member did
    const auto& inside = f.group(isolated[0]);
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_FALSE(inside[0].clip.to_below);
    EXPECT_TRUE(inside[1].clip.to_below);  // clipping inside the group
}

}  // namespace
}  // namespace tandra::render
