#include <gtest/gtest.h>

#include <cmath>

#include "model/state/tests/model_fixtures.h"
#include "render/layout_groups/colour_fill_pictures.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

constexpr PackedColour red = 0xFF0000FF;  // red in the lowest byte, alpha in the highest
constexpr PackedColour blue = 0xFFFF0000;
constexpr PackedColour clear_green = 0x0000FF00;

uint8_t channel(PackedColour c, int k) {
    return static_cast<uint8_t>(c >> (8 * k));
}

GradientFill gradient(GradientKind kind, std::vector<PackedColour> colours,
                      std::vector<float> midpoints = {}, bool linear_light = false,
                      double angle = 0) {
    return GradientFill{kind, std::move(colours), std::move(midpoints), linear_light, angle};
}

TEST(ColourFill, TheFillIsReadFromTheSourcesOpaqueFillSetting) {
    Source source;
    source.type_id = "tandra.color";
    EXPECT_FALSE(colour_layer_fill(source));
    json::Object fill;
    fill.emplace("kind", json::Value("linear"));
    fill.emplace("colors", json::Value(json::Array{json::Value("#ff0000"), json::Value("0000ff")}));
    fill.emplace("angle", json::Value(int64_t{90}));
    source.props.values.insert_or_assign("fill", Value(PropertyOpaque{json::Value(fill)}));
    EXPECT_EQ(colour_layer_fill(source),
              gradient(GradientKind::linear, {red, blue}, {}, false, 90));
    // A fill given as text is no fill.
    source.props.values.insert_or_assign("fill", Value(PropertyText{"#ff0000"}));
    EXPECT_FALSE(colour_layer_fill(source));
}

struct ColourCase {
    const char* name;
    GradientFill fill;
    float t;
    PackedColour want;
};

TEST(ColourFill, TheColourAtAPosition) {
    const ColourCase cases[] = {
        {"start", gradient(GradientKind::linear, {red, blue}), 0, red},
        {"a linear end is the last colour", gradient(GradientKind::linear, {red, blue}), 1, blue},
        {"past the end", gradient(GradientKind::linear, {red, blue}), 7, blue},
        {"NaN is the start", gradient(GradientKind::linear, {red, blue}), std::nanf(""), red},
        {"halfway", gradient(GradientKind::linear, {red, blue}), 0.5f, 0xFF800080},
        {"a conic fill comes back to its first colour", gradient(GradientKind::conic, {red, blue}),
         1, red},
        {"a conic fill is its second colour halfway", gradient(GradientKind::conic, {red, blue}),
         0.5f, blue},
        {"midpoint 0 shows the segment's end colour",
         gradient(GradientKind::linear, {red, blue}, {0}), 0.1f, blue},
        {"midpoint 1 rises to half across the segment",
         gradient(GradientKind::linear, {red, blue}, {1}), 0.5f, 0xFF4000BF},
        {"alpha blends linearly in linear light",
         gradient(GradientKind::linear, {red, clear_green}, {}, true), 0.5f,
         0x80000000 | 0xBC00 | 0xBC},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PackedColour got = gradient_colour_at(c.fill, c.t);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(channel(got, k), channel(c.want, k), 1) << k;
    }
}

TEST(ColourFill, PaintedPicturesRunAlongTheirKind) {
    EXPECT_TRUE(paint_gradient(gradient(GradientKind::linear, {red, blue}), 4, 0).empty());
    auto px = [](const std::vector<uint8_t>& p, uint32_t w, uint32_t x, uint32_t y, int k) {
        return p[(size_t(y) * w + x) * 4 + k];
    };
    // Angle 0 runs from the left edge to the right edge.
    const auto across = paint_gradient(gradient(GradientKind::linear, {red, blue}), 64, 8);
    ASSERT_EQ(across.size(), 64u * 8 * 4);
    EXPECT_GT(px(across, 64, 0, 4, 0), 250);
    EXPECT_GT(px(across, 64, 63, 4, 2), 250);
    EXPECT_EQ(px(across, 64, 10, 0, 0), px(across, 64, 10, 7, 0));  // the same down a column
    // Angle 90 runs from the top to the bottom.
    const auto down =
        paint_gradient(gradient(GradientKind::linear, {red, blue}, {}, false, 90), 8, 64);
    EXPECT_GT(px(down, 8, 4, 0, 0), 250);
    EXPECT_GT(px(down, 8, 4, 63, 2), 250);
    // Radial: the first colour in the middle, near the last in the corners.
    const auto round = paint_gradient(gradient(GradientKind::radial, {red, blue}), 33, 33);
    EXPECT_GT(px(round, 33, 16, 16, 0), 245);
    EXPECT_GT(px(round, 33, 0, 0, 2), 240);
    EXPECT_EQ(px(round, 33, 0, 0, 3), 255);
}

TEST(ColourFill, PicturesAreSizedByTheSourceAndHeldToTheLargestSide) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const Uuid id = add_source(state, "Colour", "tandra.color");
    const Source& source = **state.sources.find(id);
    EXPECT_EQ(colour_fill_pixels(source, 16.0 / 9, 1080), (std::array<uint32_t, 2>{1920, 1080}));
    set_source_property(state, id, "size", Value(std::pair<double, double>{0.5, 0.25}));
    EXPECT_EQ(colour_fill_pixels(**state.sources.find(id), 16.0 / 9, 1080),
              (std::array<uint32_t, 2>{540, 270}));
    set_source_property(state, id, "size", Value(std::pair<double, double>{10, 1}));
    EXPECT_EQ(colour_fill_pixels(**state.sources.find(id), 16.0 / 9, 1080),
              (std::array<uint32_t, 2>{2048, 205}));
    set_source_property(state, id, "size", Value(std::pair<double, double>{-1, 2}));
    EXPECT_EQ(colour_fill_pixels(**state.sources.find(id), 16.0 / 9, 1080),
              (std::array<uint32_t, 2>{1, 2048}));
}

}  // namespace
}  // namespace tandra::render
