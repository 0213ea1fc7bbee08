#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "render/passes/layer_lists/blur_box_plan.h"
#include "render/passes/layer_lists/clip_mask.h"
#include "render/passes/layer_lists/layer_draw_order.h"
#include "render/passes/layer_lists/layer_list_slice.h"
#include "render/passes/layer_lists/shaped_layer_shadows.h"

namespace tandra::render {
namespace {

struct Step {
    uint64_t layer;
    uint32_t part;
    std::optional<uint64_t> group;
    friend bool operator==(const Step&, const Step&) = default;
};

std::vector<Step> steps_of(const PreparedLayerList& list) {
    std::vector<Step> out;
    for (const LayerDrawEntry& e : layer_draw_steps(list)) {
        out.push_back({e.layer, e.part, e.clip_mask});
    }
    return out;
}

PreparedLayerList list_of(size_t layers) {
    PreparedLayerList list;
    list.scene.layers.resize(layers);
    return list;
}

TEST(LayerDrawOrder, ClipGroupsPutBaseThenClippedThenBorders) {
    Look bordered;
    bordered.border = 0.01f;
    Look glowing;
    glowing.glow = 0.02f;
    struct Row {
        const char* name;
        PreparedLayerList list;
        std::vector<Step> want;
    };
    std::vector<Row> rows;
    rows.push_back(
        {"no groups: one plain step each", list_of(3), {{0, 0, {}}, {1, 0, {}}, {2, 0, {}}}});
    PreparedLayerList grouped = list_of(5);
    grouped.clip_groups = {{1, 2, 2, 4, 0}};
    rows.push_back({"a group in the middle",
                    grouped,
                    {{0, 0, {}}, {1, 0, {}}, {2, 0, 0}, {3, 0, 0}, {4, 0, {}}}});
    PreparedLayerList border = list_of(4);
    border.scene.layers[0].look = bordered;
    border.scene.layers[1].look = Look{};
    border.clip_groups = {{0, 2, 2, 3, 0}};
    rows.push_back({"a base with a border is drawn in two parts around the clipped layers",
                    border,
                    {{0, 1, {}}, {1, 0, {}}, {2, 0, 0}, {0, 2, {}}, {3, 0, {}}}});
    PreparedLayerList glow = list_of(3);
    glow.scene.layers[1].look = glowing;
    glow.clip_groups = {{0, 0, 0, 0, 0}, {1, 2, 2, 3, 0}};
    rows.push_back({"a group without clipped layers adds nothing; a glow splits its base",
                    glow,
                    {{0, 0, {}}, {1, 1, {}}, {2, 0, 1}, {1, 2, {}}}});
    PreparedLayerList clipped_first = list_of(3);
    clipped_first.clip_groups = {{1, 3, 0, 1, 0}};
    rows.push_back({"clipped layers listed before their base",
                    clipped_first,
                    {{1, 0, {}}, {2, 0, {}}, {0, 0, 0}}});
    PreparedLayerList past = list_of(2);
    past.clip_groups = {{0, 1, 1, 9, 0}};
    rows.push_back({"ranges past the list are cut to it", past, {{0, 0, {}}, {1, 0, 0}}});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(steps_of(row.list), row.want);
    }
}

TEST(LayerDrawOrder, BlurBoxesCutTheStepsButNotTheirBorderPart) {
    PreparedLayerList list = list_of(4);
    list.scene.layers[1].look = Look{};
    list.scene.layers[1].look->border = 0.01f;
    list.clip_groups = {{1, 2, 2, 3, 0}};
    list.blur_boxes[1] = BlurBoxSettings{};
    list.blur_boxes[3] = BlurBoxSettings{};
    const auto steps = layer_draw_steps(list);
    // 0, 1 (part 1), 2, 1 (part 2), 3
    EXPECT_EQ(blur_box_cut_points(list, steps), (std::vector<size_t>{1, 4}));
    EXPECT_TRUE(blur_box_cut_points(list_of(3), layer_draw_steps(list_of(3))).empty());
}

TEST(LayerDrawOrder, ABlurBoxStepGivesItsOwnSettingsOnlyForItsPicture) {
    PreparedLayerList list = list_of(4);
    BlurBoxSettings first;
    first.strength = 5;
    BlurBoxSettings second;
    second.strength = 7;
    list.blur_boxes = {{1, first}, {3, second}};
    struct Row {
        const char* name;
        LayerDrawEntry step;
        std::optional<double> strength;
    };
    const Row rows[] = {
        {"a blur box drawn whole", {1, 0, std::nullopt}, 5},
        {"a blur box's content part", {1, 1, std::nullopt}, 5},
        {"a blur box's border part", {1, 2, std::nullopt}, std::nullopt},
        {"a blur box clipped to a base", {3, 0, 0}, 7},
        {"a layer that is no blur box", {2, 0, std::nullopt}, std::nullopt},
        {"a layer past the list", {9, 0, std::nullopt}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const BlurBoxSettings* found = blur_box_step(list, row.step);
        ASSERT_EQ(found != nullptr, row.strength.has_value());
        if (found != nullptr) {
            EXPECT_EQ(found->strength, *row.strength);
        }
    }
}

// Four layers told apart by their tint's red, with a picture each told apart by its alpha kind.
PreparedLayerList marked_list(size_t layers) {
    PreparedLayerList list = list_of(layers);
    for (size_t i = 0; i < layers; ++i) {
        list.scene.layers[i].tint[0] = static_cast<float>(i);
        list.pictures.push_back(EntryPicture{nullptr, static_cast<uint32_t>(i)});
    }
    return list;
}

TEST(LayerListSlice, ARunKeepsWhatLiesWhollyInsideItCountedFromItsStart) {
    PreparedLayerList list = marked_list(6);
    list.scene.width = 640;
    list.scene.height = 360;
    list.reference_height = 0.5;
    // One group inside [1, 4), one whose clipped layers reach past it, one before it.
    list.clip_groups = {{1, 2, 2, 4, 0.25}, {3, 4, 4, 6, 0}, {0, 1, 1, 2, 0}};
    list.blur_boxes = {{0, BlurBoxSettings{}}, {2, BlurBoxSettings{}}};
    list.shadows[3] = {LayerShadow{}};
    list.shadows[5] = {LayerShadow{}};
    list.scene.never_opaque = {0, 3};
    list.scene.mask_only = {1, 4};
    list.scene.crop_overrides[2] = CornerUvs{};

    const PreparedLayerList run = slice_draw_plan(list, 1, 4);
    ASSERT_EQ(run.scene.layers.size(), 3u);
    ASSERT_EQ(run.pictures.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(run.scene.layers[i].tint[0], static_cast<float>(i + 1));
        EXPECT_EQ(run.pictures[i].alpha_mode, i + 1);
    }
    ASSERT_EQ(run.clip_groups.size(), 1u);
    EXPECT_EQ(run.clip_groups[0].base_start, 0u);
    EXPECT_EQ(run.clip_groups[0].base_end, 1u);
    EXPECT_EQ(run.clip_groups[0].clipped_start, 1u);
    EXPECT_EQ(run.clip_groups[0].clipped_end, 3u);
    EXPECT_EQ(run.clip_groups[0].inset, 0.25);
    EXPECT_EQ(run.blur_boxes.size(), 1u);
    EXPECT_TRUE(run.blur_boxes.contains(1));
    EXPECT_EQ(run.shadows.size(), 1u);
    EXPECT_TRUE(run.shadows.contains(2));
    EXPECT_EQ(run.scene.never_opaque, (std::unordered_set<uint64_t>{2}));
    EXPECT_EQ(run.scene.mask_only, (std::unordered_set<uint64_t>{0}));
    EXPECT_TRUE(run.scene.crop_overrides.contains(1));
    EXPECT_EQ(run.scene.crop_overrides.size(), 1u);
    EXPECT_EQ(run.scene.width, 640);
    EXPECT_EQ(run.scene.height, 360);
    EXPECT_EQ(run.reference_height, 0.5);
    // The run draws its group through its own masks.
    EXPECT_EQ(steps_of(run), (std::vector<Step>{{0, 0, {}}, {1, 0, 0}, {2, 0, 0}}));
}

TEST(LayerListSlice, EmptyAndOutOfRangeRuns) {
    struct Row {
        const char* name;
        uint64_t first, end;
        std::vector<float> layers;  // the marks of the layers kept
    };
    const Row rows[] = {
        {"an empty run", 2, 2, {}},
        {"the whole list", 0, 4, {0, 1, 2, 3}},
        {"an end past the list", 2, 99, {2, 3}},
        {"a start past the end", 3, 1, {}},
        {"a run wholly past the list", 7, 9, {}},
    };
    PreparedLayerList list = marked_list(4);
    list.clip_groups = {{0, 1, 1, 4, 0}};
    list.blur_boxes = {{3, BlurBoxSettings{}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PreparedLayerList run = slice_draw_plan(list, row.first, row.end);
        std::vector<float> marks;
        for (const PlacedLayer& layer : run.scene.layers) {
            marks.push_back(layer.tint[0]);
        }
        EXPECT_EQ(marks, row.layers);
        EXPECT_EQ(run.pictures.size(), row.layers.size());
        EXPECT_EQ(run.clip_groups.size(), row.layers.size() == 4 ? 1u : 0u);
        EXPECT_EQ(run.blur_boxes.size(), !row.layers.empty() && row.layers.back() == 3 ? 1u : 0u);
    }
    // A list with fewer pictures than layers gives the run what it has.
    PreparedLayerList short_of_pictures = marked_list(4);
    short_of_pictures.pictures.resize(2);
    EXPECT_EQ(slice_draw_plan(short_of_pictures, 1, 4).pictures.size(), 1u);
}

TEST(ErosionSteps, FourOneWayPassesMakeAnOctagon) {
    struct Row {
        const char* name;
        uint32_t height;
        double inset, reference;
        std::vector<float> radii;  // across, down, both diagonals; empty: none
    };
    const Row rows[] = {
        {"no inset", 1080, 0, 1, {}},
        {"a fifth of a pixel", 1000, 0.0002, 1, {}},
        {"ten pixels", 1080, 10.0 / 1080, 1, {4.1421356f, 4.1421356f, 2.9289323f, 2.9289323f}},
        {"a reference height in other units",
         500,
         20,
         1000,
         {4.1421356f, 4.1421356f, 2.9289323f, 2.9289323f}},
        {"a reference height of 0 keeps to the cap", 1080, 1, 0, {256, 256, 256, 256}},
        {"an inset that is not a number", 1080, std::nan(""), 1, {}},
        {"a negative inset", 1080, -0.5, 1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto steps = erosion_steps(row.height, row.inset, row.reference);
        ASSERT_EQ(steps.size(), row.radii.size());
        for (size_t i = 0; i < steps.size(); ++i) {
            EXPECT_NEAR(steps[i].radius, row.radii[i], 1e-4) << i;
        }
        if (!steps.empty()) {
            EXPECT_EQ(steps[0].step, (std::array<float, 2>{1, 0}));
            EXPECT_EQ(steps[1].step, (std::array<float, 2>{0, 1}));
            EXPECT_EQ(steps[2].step, (std::array<float, 2>{1, 1}));
            EXPECT_EQ(steps[3].step, (std::array<float, 2>{1, -1}));
        }
    }
    const FilterParams p = erosion_params({{1, -1}, 2.5f}, 64, 32);
    EXPECT_EQ(p.a, (std::array<float, 4>{12, 1, 1.0f / 64, 1.0f / 32}));
    EXPECT_EQ(p.b, (std::array<float, 4>{1, -1, 0, 2.5f}));
    EXPECT_EQ(p.d, (std::array<float, 4>{1, 0, 0, 0}));
}

// A layer over pixels [x0, x1) x [y0, y1) of a target of the given height (layout x runs to
// the aspect, y to 1).
PlacedLayer layer_over(double x0, double y0, double x1, double y1, double height) {
    PlacedLayer layer;
    layer.corners = {LayoutPoint{x0 / height, y0 / height}, LayoutPoint{x1 / height, y0 / height},
                     LayoutPoint{x1 / height, y1 / height}, LayoutPoint{x0 / height, y1 / height}};
    return layer;
}

TEST(BlurBoxPlan, BackdropMarginAndLastPass) {
    // A 200 x 100 pixel box at (300, 200) on a 1000 x 500 target.
    const PlacedLayer box = layer_over(300, 200, 500, 300, 500);
    BlurBoxSettings soft;
    soft.strength = 4.0 / 500;  // r = 4 pixels: margin ceil(6) + 8 = 14
    soft.tint = {0.5f, 0.25f, 1};
    soft.tint_amount = 2;
    soft.brightness = -3;
    soft.opacity = 0.5f;
    soft.feather_across = 6.0 / 500;
    soft.feather_down = -1;
    auto plan = plan_blur_box(box, soft, 2, 1000, 500);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->x0, 286u);
    EXPECT_EQ(plan->y0, 186u);
    EXPECT_EQ(plan->width, 228u);
    EXPECT_EQ(plan->height, 128u);
    EXPECT_TRUE(plan->blurred);
    EXPECT_FLOAT_EQ(plan->radius, 4);
    EXPECT_EQ(plan->box_width, 200u);
    EXPECT_EQ(plan->box_height, 100u);
    const FilterParams& last = plan->last;
    EXPECT_EQ(last.a, (std::array<float, 4>{17, 1, 1.0f / 200, 1.0f / 100}));
    EXPECT_EQ(last.b, (std::array<float, 4>{200, 100, 0, 0}));
    EXPECT_EQ(last.c, (std::array<float, 4>{0.5f, 0.25f, 1, 1}));
    EXPECT_EQ(last.d, (std::array<float, 4>{0, -1, 0.5f, 0}));
    EXPECT_FLOAT_EQ(last.m0[0], 200.0f / 228);
    EXPECT_FLOAT_EQ(last.m0[1], 0);
    EXPECT_FLOAT_EQ(last.m0[2], 14.0f / 228);
    EXPECT_FLOAT_EQ(last.m1[0], 0);
    EXPECT_FLOAT_EQ(last.m1[1], 100.0f / 128);
    EXPECT_FLOAT_EQ(last.m1[2], 14.0f / 128);
    EXPECT_EQ(last.m2, (std::array<float, 4>{}));
    EXPECT_FLOAT_EQ(last.m3[1], 6);
    EXPECT_FLOAT_EQ(last.m3[2], 0);
}

TEST(BlurBoxPlan, KindsAndEdgeCases) {
    const PlacedLayer box = layer_over(300, 200, 500, 300, 500);
    struct Row {
        const char* name;
        PlacedLayer layer;
        BlurBoxSettings settings;
        std::function<void(const std::optional<BlurBoxPlan>&)> check;
    };
    std::vector<Row> rows;
    BlurBoxSettings faint;
    faint.strength = 0.4 / 500;
    rows.push_back({"r = 0.4: no blur", box, faint, [](const auto& plan) {
                        ASSERT_TRUE(plan);
                        EXPECT_FALSE(plan->blurred);
                    }});
    BlurBoxSettings spin;
    spin.kind = 4;
    spin.strength = 1;  // r = 500 pixels
    rows.push_back(
        {"spin past pi turns by pi, after halving the backdrop", box, spin, [](const auto& plan) {
             ASSERT_TRUE(plan);
             // The backdrop is the whole target: 1000 x 500, halved three times.
             ASSERT_EQ(plan->directional.size(), 4u);
             EXPECT_EQ(plan->directional[0].params.a[0], 3);
             EXPECT_EQ(plan->directional[2].width, 125u);
             EXPECT_EQ(plan->directional[2].height, 63u);
             const BlurBoxStep& turn = plan->directional.back();
             EXPECT_EQ(turn.width, 125u);
             EXPECT_EQ(turn.height, 63u);
             EXPECT_FLOAT_EQ(turn.params.a[0], 8);
             EXPECT_FLOAT_EQ(turn.params.b[0], 1);
             EXPECT_FLOAT_EQ(turn.params.d[1], std::numbers::pi_v<float>);
             // pi x 111.8 / 8 pixels of arc at that size, cut to the cap.
             EXPECT_FLOAT_EQ(turn.params.b[2], blur_box_directional_taps);
             EXPECT_FLOAT_EQ(turn.params.d[3], 125.0f / 63);
             // The box's middle, in the backdrop's uv.
             EXPECT_FLOAT_EQ(turn.params.c[0], 0.4f);
             EXPECT_FLOAT_EQ(turn.params.c[1], 0.5f);
         }});
    BlurBoxSettings motion;
    motion.kind = 2;
    motion.strength = 12.0 / 500;  // r = 12: no halving
    rows.push_back(
        {"a short motion blur runs at the backdrop's size", box, motion, [](const auto& plan) {
             ASSERT_TRUE(plan);
             ASSERT_EQ(plan->directional.size(), 1u);
             const BlurBoxStep& line = plan->directional.back();
             EXPECT_EQ(line.width, plan->width);
             EXPECT_FLOAT_EQ(line.params.b[1], 1);  // 6 pixels each way in 6 taps
             EXPECT_FLOAT_EQ(line.params.b[2], 6);
             EXPECT_FLOAT_EQ(line.params.d[1], 1);  // angle 0: along x
         }});
    BlurBoxSettings faint_zoom = faint;
    faint_zoom.kind = 3;
    rows.push_back(
        {"a zoom under half a pixel has no passes", box, faint_zoom, [](const auto& plan) {
             ASSERT_TRUE(plan);
             EXPECT_TRUE(plan->directional.empty());
         }});
    BlurBoxSettings pixelate;
    pixelate.kind = 5;
    pixelate.block = 10.0 / 500;
    rows.push_back(
        {"pixelate: margin 2, soft blur of half a block", box, pixelate, [](const auto& plan) {
             ASSERT_TRUE(plan);
             EXPECT_EQ(plan->x0, 298u);
             EXPECT_EQ(plan->width, 204u);
             EXPECT_FLOAT_EQ(plan->radius, 5);
             EXPECT_FLOAT_EQ(plan->last.d[3], 10);
         }});
    BlurBoxSettings strange;
    strange.kind = 9;
    rows.push_back({"a kind past 5 acts as soft", box, strange, [](const auto& plan) {
                        ASSERT_TRUE(plan);
                        EXPECT_EQ(plan->kind, 0);
                    }});
    rows.push_back({"entirely off the target", layer_over(1200, 600, 1300, 700, 500), faint,
                    [](const auto& plan) { EXPECT_FALSE(plan); }});
    PlacedLayer thin = box;
    thin.crop = {0.5f, 0, 0.5f, 1};
    rows.push_back({"a crop with no width", thin, BlurBoxSettings{},
                    [](const auto& plan) { EXPECT_FALSE(plan); }});
    rows.push_back({"a box under half a pixel", layer_over(10, 10, 10.2, 40, 500),
                    BlurBoxSettings{}, [](const auto& plan) { EXPECT_FALSE(plan); }});
    PlacedLayer cropped = box;
    cropped.crop = {0.5f, 0, 1, 0.5f};  // the quad shows the right top quarter of its box
    rows.push_back({"a cropped box is measured whole", cropped, faint, [](const auto& plan) {
                        ASSERT_TRUE(plan);
                        EXPECT_EQ(plan->box_width, 400u);
                        EXPECT_EQ(plan->box_height, 200u);
                        // The whole box starts 200 pixels left of the quad; the margin is ceil(0.6)
                        // + 8.
                        EXPECT_FLOAT_EQ(plan->last.m0[2], float((100.0 - 291) / 218));
                    }});
    PlacedLayer rounded = box;
    rounded.look = Look{};
    rounded.look->size = {0.4f, 0.2f};
    rounded.look->radii = {0.02f, 0, -0.1f, 0.04f};
    rounded.look->shape = 2;
    rows.push_back({"corner radii in pixels from the look", rounded, faint, [](const auto& plan) {
                        ASSERT_TRUE(plan);
                        EXPECT_NEAR(plan->last.m2[0], 10, 1e-4);
                        EXPECT_EQ(plan->last.m2[2], 0);
                        EXPECT_NEAR(plan->last.m2[3], 20, 1e-4);
                        EXPECT_EQ(plan->last.m3[0], 2);
                    }});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.check(plan_blur_box(row.layer, row.settings, 2, 1000, 500));
    }
}

TEST(ShadowParams, OffsetInTextureUnitsAndRadiusInPixels) {
    LayerShadow shadow{0.01f, 0.02f, {0.1f, 0.2f, 0.3f, 0.8f}, 0.005f};
    EXPECT_FLOAT_EQ(shadow_blur_radius(shadow, 1080), 5.4f);
    const FilterParams p = shadow_params(shadow, 1920, 1080);
    EXPECT_EQ(p.a, (std::array<float, 4>{6, 1, 1.0f / 1920, 1.0f / 1080}));
    EXPECT_FLOAT_EQ(p.b[0], 0.01f * 1080 / 1920);
    EXPECT_FLOAT_EQ(p.b[1], 0.02f);
    EXPECT_EQ(p.c, shadow.colour);
    EXPECT_EQ(p.d, (std::array<float, 4>{1, 0, 0, 0}));
    shadow.radius = 0;
    EXPECT_FLOAT_EQ(shadow_blur_radius(shadow, 1080), 0.5f);
    shadow.radius = std::nanf("");
    EXPECT_FLOAT_EQ(shadow_blur_radius(shadow, 1080), 0.5f);
}

}  // namespace
}  // namespace tandra::render
