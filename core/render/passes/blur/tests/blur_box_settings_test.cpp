#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "render/passes/blur/blur_box_settings.h"

namespace tandra::render {
namespace {

PropertyBag bag_of(std::vector<std::pair<std::string, Value>> values) {
    PropertyBag bag;
    for (auto& [key, value] : values) {
        bag.values.emplace(key, std::move(value));
    }
    return bag;
}

TEST(BlurBoxSettings, EmptyBagGivesTheDefaultsScaled) {
    BlurBoxSettings want;
    want.strength = 24 * 0.5;
    want.block = 16 * 0.5;
    EXPECT_EQ(read_blur_box_settings({}, 0.5), want);
}

TEST(BlurBoxSettings, ValuesAreCleanedClampedAndScaled) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* name;
        PropertyBag bag;
        double scale;
        std::function<void(BlurBoxSettings&)> change;  // from the defaults at that scale
    };
    const std::vector<Row> rows = {
        {"radius 500 at scale 0.5 is clamped first", bag_of({{"radius", Value{int64_t{500}}}}),
         0.5, [](BlurBoxSettings& s) { s.strength = 200; }},
        {"a negative radius", bag_of({{"radius", Value{-3.0}}}), 1,
         [](BlurBoxSettings& s) { s.strength = 0; }},
        {"a radius given as text is not a number", bag_of({{"radius", Value{PropertyText{"12"}}}}),
         2, [](BlurBoxSettings&) {}},
        {"a radius that is not finite", bag_of({{"radius", Value{inf}}}), 1,
         [](BlurBoxSettings&) {}},
        {"block 1 at scale 2", bag_of({{"block", Value{int64_t{1}}}}), 2,
         [](BlurBoxSettings& s) { s.block = 4; }},
        {"feather for the side without its own",
         bag_of({{"feather", Value{10.0}}, {"feather_y", Value{int64_t{4}}}}), 1,
         [](BlurBoxSettings& s) {
             s.feather_across = 10;
             s.feather_down = 4;
         }},
        {"a feather that is not finite", bag_of({{"feather", Value{nan}}}), 1,
         [](BlurBoxSettings&) {}},
        {"feathers past 400", bag_of({{"feather_x", Value{900.0}}, {"feather_y", Value{-1.0}}}), 3,
         [](BlurBoxSettings& s) { s.feather_across = 1200; }},
        {"angle 90", bag_of({{"angle", Value{int64_t{90}}}}), 1,
         [](BlurBoxSettings& s) { s.angle = 1.5707963267948966; }},
        {"the tint's alpha is not used", bag_of({{"tint", Value{Rgba{1, 0, 0, 0.2f}}}}), 1,
         [](BlurBoxSettings& s) { s.tint = {1, 0, 0}; }},
        {"tint channels clamped", bag_of({{"tint", Value{Rgba{2, -1, 0.5f, 1}}}}), 1,
         [](BlurBoxSettings& s) { s.tint = {1, 0, 0.5f}; }},
        {"opacity 2.5 and brightness -7",
         bag_of({{"opacity", Value{2.5}}, {"brightness", Value{int64_t{-7}}}}), 1,
         [](BlurBoxSettings& s) {
             s.opacity = 1;
             s.brightness = -1;
         }},
        {"tint amount", bag_of({{"tint_amount", Value{0.25}}}), 1,
         [](BlurBoxSettings& s) { s.tint_amount = 0.25f; }},
        {"a kind", bag_of({{"kind", Value{PropertyEnum{"pixelate"}}}}), 1,
         [](BlurBoxSettings& s) { s.kind = 5; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BlurBoxSettings want;
        want.strength = 24 * row.scale;
        want.block = 16 * row.scale;
        row.change(want);
        EXPECT_EQ(read_blur_box_settings(row.bag, row.scale), want);
    }
}

TEST(BlurBoxSettings, KindIsComparedExactly) {
    struct Row {
        Value value;
        uint8_t kind;
    };
    const std::vector<Row> rows = {
        {Value{PropertyText{"box"}}, 1},      {Value{PropertyEnum{"motion"}}, 2},
        {Value{PropertyText{"zoom"}}, 3},     {Value{PropertyEnum{"spin"}}, 4},
        {Value{PropertyText{"pixelate"}}, 5}, {Value{PropertyText{"Box"}}, 0},
        {Value{PropertyText{"soft"}}, 0},     {Value{PropertyPath{"box"}}, 0},
        {Value{int64_t{1}}, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(read_blur_box_kind(bag_of({{"kind", row.value}})), row.kind);
    }
    EXPECT_EQ(read_blur_box_kind({}), 0);
}

}  // namespace
}  // namespace tandra::render
