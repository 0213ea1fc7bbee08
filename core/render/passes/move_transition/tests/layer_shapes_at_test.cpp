#include "render/passes/move_transition/layer_shapes_at.h"

#include <gtest/gtest.h>

#include <numbers>

#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

constexpr double px = 1.0 / 1080;  // one pixel of the 1080-line canvas in layout units

// One picture of 400 x 200 pixels on a 1920 x 1080 canvas.
struct Fixture {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    Uuid image = add_source(state, "Image", "tandra.image");
    LayoutVec frame{16.0 / 9.0, 1};

    Fixture() { set_source_property(state, image, "file", Value{PropertyText{"a.png"}}); }

    LayoutContext context() const {
        LayoutMeasures m;
        m.image_size = [](const std::string&) { return std::optional(MeasuredPixels{400, 200}); };
        m.image_file = [](const Source& s) -> std::optional<std::string> {
            if (auto f = text_property(s.props, "file"))
                return std::string(*f);
            return std::nullopt;
        };
        const LayoutCanvas main = layout_canvas(*main_canvas(state));
        return LayoutContext{state, m, main, main, main, 0};
    }

    Item layer(std::pair<double, double> pos, double rotation = 0) const {
        Item item;
        item.content = item_contents::Source{image};
        Transform t;
        t.pos = pos;
        t.rotation = rotation;
        item.placement = Free{t};
        return item;
    }
};

TEST(LayerShapeAt, TheShapeOfTheMeasuredPlacement) {
    Fixture f;
    const auto shape =
        layer_shape_at(f.context(), f.layer({0.1, 0.2}), f.frame, 0, std::nullopt, 3);
    ASSERT_TRUE(shape);
    EXPECT_DOUBLE_EQ(shape->corner[0], 0.1);
    EXPECT_DOUBLE_EQ(shape->corner[1], 0.2);
    EXPECT_DOUBLE_EQ(shape->width, 400 * px);
    EXPECT_DOUBLE_EQ(shape->height, 200 * px);
    EXPECT_EQ(shape->keep_inside, 3);

    const auto turned =
        layer_shape_at(f.context(), f.layer({0, 0}, 90), f.frame, 0, std::nullopt, 0);
    ASSERT_TRUE(turned);
    EXPECT_DOUBLE_EQ(turned->angle, std::numbers::pi / 2);

    // A layer showing nothing that can be measured has no shape.
    Item nothing = f.layer({0, 0});
    nothing.content = item_contents::Source{Uuid{{0x7F}}};
    EXPECT_EQ(layer_shape_at(f.context(), nothing, f.frame, 0, std::nullopt, 0), std::nullopt);
}

TEST(EquivalentFreeTransform, PutsThePictureWhereItsBoxDid) {
    Fixture f;
    Transform boxed;
    boxed.pos = {0.2, 0.1};
    Bounds bounds;
    bounds.kind = BoundsKind::stretch;
    bounds.size = {0.5, 0.25};
    boxed.bounds = bounds;
    boxed.rotation = 30;
    const Item layer = f.layer({0, 0});
    const auto free = equivalent_free_transform(f.context(), layer, Free{boxed}, {}, f.frame);
    ASSERT_TRUE(free);
    EXPECT_EQ(free->bounds, std::nullopt);
    EXPECT_NEAR(free->scale.first, 0.5 / (400 * px), 1e-9);
    EXPECT_NEAR(free->scale.second, 0.25 / (200 * px), 1e-9);
    EXPECT_NEAR(free->rotation, 30, 1e-9);
    EXPECT_NEAR(free->skew, 0, 1e-9);
    Item a = layer;
    a.placement = Free{boxed};
    Item b = layer;
    b.placement = Free{*free};
    const auto shape_a = layer_shape_at(f.context(), a, f.frame, 0, std::nullopt, 0);
    const auto shape_b = layer_shape_at(f.context(), b, f.frame, 0, std::nullopt, 0);
    ASSERT_TRUE(shape_a && shape_b);
    EXPECT_NEAR(shape_a->corner[0], shape_b->corner[0], 1e-9);
    EXPECT_NEAR(shape_a->corner[1], shape_b->corner[1], 1e-9);
    EXPECT_NEAR(shape_a->width, shape_b->width, 1e-9);

    // A box that cuts the picture has no plain equivalent.
    boxed.bounds->crop_to_bounds = true;
    boxed.bounds->kind = BoundsKind::fill;
    boxed.bounds->size = {0.5, 0.5};  // a square box cuts the sides of the 2:1 picture
    boxed.rotation = 0;
    EXPECT_EQ(equivalent_free_transform(f.context(), layer, Free{boxed}, {}, f.frame),
              std::nullopt);
}

TEST(DecoratedLayerShape, GrowsByTheBorderAndPassFilters) {
    Fixture f;
    Item bordered = f.layer({0.5, 0.5});
    Look look;
    Border border;
    border.width = 10;
    look.border = border;
    bordered.look = look;
    const auto shape = decorated_layer_shape(f.context(), bordered, f.frame, 0, 1080, {});
    ASSERT_TRUE(shape);
    EXPECT_DOUBLE_EQ(shape->width, 400 * px + 20 * px);
    EXPECT_DOUBLE_EQ(shape->height, 200 * px + 20 * px);
    EXPECT_DOUBLE_EQ(shape->corner[0], 0.5 - 10 * px);
    EXPECT_EQ(shape->rounding, look);

    const auto filtered = decorated_layer_shape(f.context(), f.layer({0.5, 0.5}), f.frame, 0, 1080,
                                                [](const Item&) { return true; });
    ASSERT_TRUE(filtered);
    EXPECT_DOUBLE_EQ(filtered->height, 200 * px + 256 * px);
}

TEST(ReexpressClipRegions, RegionsFollowTheLayer) {
    Fixture f;
    const LayerShape bound{std::nullopt, {0.1, 0.2}, 0.2, 0.1, 0, 0};
    const std::vector<ClipRegion> regions{{{bound}, Uuid{{1}}, false, false}};
    const auto moved = reexpress_clip_regions(f.context(), regions, f.layer({0.1, 0.2}),
                                              f.layer({0.4, 0.6}), f.frame, 0);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_DOUBLE_EQ(moved[0].shapes[0].corner[0], 0.4);
    EXPECT_DOUBLE_EQ(moved[0].shapes[0].corner[1], 0.6);
    EXPECT_DOUBLE_EQ(moved[0].shapes[0].width, 0.2);

    // Without shapes, or with a layer that can't be measured, the regions stay.
    const std::vector<ClipRegion> bare{{{}, Uuid{{1}}, true, false}};
    EXPECT_EQ(
        reexpress_clip_regions(f.context(), bare, f.layer({0, 0}), f.layer({1, 1}), f.frame, 0),
        bare);
    Item nothing = f.layer({0, 0});
    nothing.content = item_contents::Source{Uuid{{0x7F}}};
    EXPECT_EQ(reexpress_clip_regions(f.context(), regions, nothing, f.layer({1, 1}), f.frame, 0),
              regions);
}

}  // namespace
}  // namespace tandra::render
