// The program draws each scene as its layer list: a layer clipped to the layer under it shows
// only where that layer has a picture (kept its inset inside the edge), a blur box shows a
// blurred copy of what lies under it, inside its box and nowhere else, and a layer with a look
// casts its source's shadows in the look's shape.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "render/frame/program/tests/frames/program_frames.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace tandra::testing;
using frame_testing::Frame;

constexpr uint32_t width = 160;
constexpr uint32_t height = 90;

struct ColourLayer {
    Uuid source;
    Uuid layer;
};

// A colour layer of `size` (in canvas heights) at `pos` (the same units).
ColourLayer add_colour(ModelState& state, const Uuid& scene, Rgba colour,
                       std::pair<double, double> size, std::pair<double, double> pos = {0, 0}) {
    const Uuid source = add_source(state, "Colour", "tandra.color");
    set_source_property(state, source, "color", Value(colour));
    set_source_property(state, source, "size", Value(size));
    const Uuid layer = add_layer(state, scene, item_contents::Source{source});
    change_layer(state, scene, layer, [&](Item& item) {
        Transform at;
        at.pos = pos;
        item.placement = Free{at};
    });
    return {source, layer};
}

Frame frame_when(const ModelState& state, uint32_t x, uint32_t y) {
    return frame_testing::program_frame_when(
        state, width, height, frame_testing::own_parts(),
        [x, y](const Frame& drawn) { return drawn.lit(x, y); });
}

bool green(const Frame& frame, uint32_t x, uint32_t y) {
    const auto p = frame.at(x, y);
    return p[1] > 200 && p[2] < 50;
}

bool red(const Frame& frame, uint32_t x, uint32_t y) {
    const auto p = frame.at(x, y);
    return p[2] > 200 && p[1] < 50;
}

bool blue(const Frame& frame, uint32_t x, uint32_t y) {
    const auto p = frame.at(x, y);
    return p[0] > 200 && p[1] < 50 && p[2] < 50;
}

// The backdrop shows there.
bool dark(const Frame& frame, uint32_t x, uint32_t y) {
    const auto p = frame.at(x, y);
    return p[0] < 80 && p[1] < 80 && p[2] < 80;
}

// A layer with a look of evenly rounded corners of `radius` pixels.
void round_corners(ModelState& state, const Uuid& scene, const Uuid& layer, double radius) {
    change_layer(state, scene, layer, [&](Item& item) {
        Look look;
        look.shape = Shape::rounded;
        look.radius = radius;
        item.look = look;
    });
}

struct ClipCase {
    const char* name;
    double keep_inside;  // canvas pixels
    bool green_near_edge;
};

TEST(LayerListsOnAir, AClippedLayerShowsOnlyWhereItsBaseHasAPicture) {
    const ClipCase cases[] = {
        {"no inset", 0, true},
        {"kept 10 pixels inside", 10, false},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(width, height, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        // A red base of 45 x 45 pixels at the top left, a green layer over the whole canvas
        // clipped to it.
        add_colour(state, scene, Rgba{1, 0, 0, 1}, {0.5, 0.5});
        const Uuid clipped = add_colour(state, scene, Rgba{0, 1, 0, 1}, {2, 1}).layer;
        change_layer(state, scene, clipped, [&](Item& item) {
            item.clip.to_below = true;
            item.clip.keep_inside = c.keep_inside;
        });
        const Frame frame = frame_when(state, 20, 20);
        EXPECT_TRUE(green(frame, 20, 20));
        // Beside and under the base the clipped layer does not show.
        EXPECT_FALSE(frame.lit(100, 20));
        EXPECT_FALSE(frame.lit(20, 70));
        EXPECT_FALSE(frame.lit(120, 70));
        // 4 pixels inside the base's right edge: the clipped layer, unless kept further inside,
        // where the base shows.
        EXPECT_EQ(green(frame, 40, 20), c.green_near_edge);
        EXPECT_EQ(red(frame, 40, 20), !c.green_near_edge);
    }
}

TEST(LayerListsOnAir, AClipLeavesTheLayersAboveItsGroupAndItsBasesLookAlone) {
    ModelState state = new_collection(width, height, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    // On a dark backdrop: a red frame over pixels 9 to 63 each way with corners rounded by 10
    // pixels, a green picture clipped to it (kept 2 pixels inside) reaching far right and down, a
    // caption (drawn by the plain program, which reads no mask), then a blue badge right of the
    // frame, rounded into a circle over pixels 108 to 144 and 18 to 54.
    add_colour(state, scene, Rgba{0.1f, 0.1f, 0.1f, 1}, {2, 1});
    const Uuid frame_layer =
        add_colour(state, scene, Rgba{1, 0, 0, 1}, {0.6, 0.6}, {0.1, 0.1}).layer;
    round_corners(state, scene, frame_layer, 10);
    const Uuid clipped = add_colour(state, scene, Rgba{0, 1, 0, 1}, {1.0, 0.6}, {0.3, 0.3}).layer;
    change_layer(state, scene, clipped, [](Item& item) {
        item.clip.to_below = true;
        item.clip.keep_inside = 2;
    });
    const Uuid caption = add_source(state, "Caption", "tandra.text");
    set_source_property(state, caption, "text", Value(PropertyText{"Clipped"}));
    set_source_property(state, caption, "size", Value(0.09));
    const Uuid caption_layer = add_layer(state, scene, item_contents::Source{caption});
    change_layer(state, scene, caption_layer, [&](Item& item) {
        Transform at;
        at.pos = {0.1, 0.8};
        item.placement = Free{at};
    });
    const Uuid badge = add_colour(state, scene, Rgba{0, 0, 1, 1}, {0.4, 0.4}, {1.2, 0.2}).layer;
    round_corners(state, scene, badge, 18);
    const Frame frame = frame_when(state, 126, 36);
    // The badge is drawn whole, round.
    EXPECT_TRUE(blue(frame, 126, 36));
    EXPECT_TRUE(blue(frame, 110, 36));
    EXPECT_TRUE(blue(frame, 142, 36));
    EXPECT_TRUE(blue(frame, 126, 52));
    EXPECT_TRUE(dark(frame, 109, 19));
    EXPECT_TRUE(dark(frame, 143, 53));
    // The picture is still clipped to the frame.
    EXPECT_TRUE(green(frame, 45, 45));
    EXPECT_TRUE(dark(frame, 90, 70));
    EXPECT_TRUE(dark(frame, 70, 45));
    // The frame's four corners are rounded alike: cut off at the very corner, covered a little
    // inside along each edge.
    const std::pair<uint32_t, uint32_t> corners[] = {{10, 10}, {62, 10}, {10, 62}, {62, 62}};
    for (const auto& [x, y] : corners) {
        SCOPED_TRACE("corner " + std::to_string(x) + "," + std::to_string(y));
        EXPECT_TRUE(dark(frame, x, y));
    }
    EXPECT_TRUE(red(frame, 20, 10));
    EXPECT_TRUE(red(frame, 52, 10));
    EXPECT_TRUE(red(frame, 10, 52));
    // Along the bottom edge the picture clipped to the frame covers it.
    EXPECT_TRUE(red(frame, 20, 62) || green(frame, 20, 62));
}

TEST(LayerListsOnAir, AClippedLayerOverABaseWithoutAPictureShowsNowhere) {
    ModelState state = new_collection(width, height, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    // The base is an image whose file is not there: it has no picture this frame.
    const Uuid image = add_source(state, "Image", "tandra.image");
    set_source_property(state, image, "file", Value(PropertyText{"/nonexistent/missing.png"}));
    add_layer(state, scene, item_contents::Source{image});
    const Uuid clipped = add_colour(state, scene, Rgba{0, 1, 0, 1}, {2, 1}).layer;
    change_layer(state, scene, clipped, [](Item& item) { item.clip.to_below = true; });
    // A layer above, not clipped, tells when the frame is drawn.
    add_colour(state, scene, Rgba{1, 0, 0, 1}, {0.1, 0.1}, {1.6, 0.9});
    const Frame frame = frame_when(state, 150, 85);
    ASSERT_TRUE(red(frame, 150, 85));
    EXPECT_FALSE(frame.lit(20, 20));
    EXPECT_FALSE(frame.lit(80, 45));
}

using BlurSettings = std::vector<std::pair<std::string, Value>>;

// A white band over columns 0 to 44, its edge crossing a blur box over the top half of the
// left of the canvas (columns 0 to 89, rows 0 to 44); both in a scene the program shows whole
// when `nested`.
ModelState band_under(std::optional<BlurSettings> blur_box, bool nested) {
    ModelState state = new_collection(width, height, 30, "Scene");
    Uuid scene = state.program.begin()->second;
    if (nested) {
        const Uuid inner = add_scene(state, "Inner");
        add_layer(state, scene, item_contents::Scene{inner});
        scene = inner;
    }
    add_colour(state, scene, Rgba{1, 1, 1, 1}, {0.5, 1});
    if (blur_box) {
        const Uuid box = add_source(state, "Blur box", "tandra.blur_box");
        set_source_property(state, box, "size", Value(std::pair<double, double>{1, 0.5}));
        for (auto& [key, value] : *blur_box)
            set_source_property(state, box, key, std::move(value));
        add_layer(state, scene, item_contents::Source{box});
    }
    return state;
}

struct BlurCase {
    const char* name;
    BlurSettings settings;
    bool nested = false;
};

TEST(LayerListsOnAir, ABlurBoxBlursWhatLiesUnderItInsideItsBoxOnly) {
    const BlurCase cases[] = {
        {"soft", {{"radius", Value(8.0)}}},
        {"box", {{"kind", Value(PropertyText{"box"})}, {"radius", Value(8.0)}}},
        {"motion across the edge",
         {{"kind", Value(PropertyText{"motion"})}, {"radius", Value(16.0)}, {"angle", Value(0.0)}}},
        {"pixelated in blocks of 30",
         {{"kind", Value(PropertyText{"pixelate"})}, {"block", Value(30.0)}}},
        {"soft, in a nested scene", {{"radius", Value(8.0)}}, true},
    };
    for (const BlurCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Frame sharp = frame_when(band_under(std::nullopt, c.nested), 20, 70);
        ASSERT_EQ(sharp.at(40, 20)[0], 255);
        ASSERT_EQ(sharp.at(50, 20)[0], 0);
        const Frame blurred = frame_when(band_under(c.settings, c.nested), 20, 70);
        ASSERT_EQ(blurred.at(20, 70)[0], 255);
        // Outside the box every pixel is the sharp frame's.
        int differ_outside = 0;
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                const bool inside = x < 90 && y < 45;
                if (!inside && blurred.at(x, y) != sharp.at(x, y))
                    ++differ_outside;
            }
        }
        EXPECT_EQ(differ_outside, 0);
        // Inside it the band's edge is no longer sharp: white bleeds to the right of it, or
        // grey comes in on its left.
        const bool softened = blurred.at(40, 20)[0] < 250 || blurred.at(50, 20)[0] > 5;
        EXPECT_TRUE(softened) << int(blurred.at(40, 20)[0]) << " " << int(blurred.at(50, 20)[0]);
        // Far from the edge inside the box, the band stays as it was.
        EXPECT_EQ(blurred.at(80, 20)[0], sharp.at(80, 20)[0]);
    }
}

struct ShapeCase {
    const char* name;
    Shape shape;
    bool red_in_the_corners;  // where a square's shadow reaches and a circle's does not
};

TEST(LayerListsOnAir, AShadowOfALayerWithALookHasTheLooksShape) {
    const ShapeCase cases[] = {
        {"a circle", Shape::circle, false},
        {"a square", Shape::rounded, true},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(width, height, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        // Green over pixels 9 to 53 each way, its hard red shadow 20 pixels to the right.
        const ColourLayer shaped =
            add_colour(state, scene, Rgba{0, 1, 0, 1}, {0.5, 0.5}, {0.1, 0.1});
        edit_source(state, shaped.source, [](Source& source) {
            Filter shadow;
            shadow.id = new_id();
            shadow.name = "Shadow";
            shadow.type_id = "tandra.filter.shadow";
            shadow.props.values.emplace("distance", Value(20.0));
            shadow.props.values.emplace("angle", Value(0.0));
            shadow.props.values.emplace("softness", Value(0.0));
            shadow.props.values.emplace("opacity", Value(1.0));
            shadow.props.values.emplace("color", Value(Rgba{1, 0, 0, 1}));
            source.filters.push_back(std::move(shadow));
        });
        change_layer(state, scene, shaped.layer, [&](Item& item) {
            Look look;
            look.shape = c.shape;
            item.look = look;
        });
        const Frame frame = frame_when(state, 31, 31);
        ASSERT_TRUE(green(frame, 31, 31));
        // Right of the layer, on the shadow's middle row.
        EXPECT_TRUE(red(frame, 66, 31));
        // The top and bottom right corners of the shadow's square.
        EXPECT_EQ(red(frame, 70, 12), c.red_in_the_corners);
        EXPECT_EQ(red(frame, 70, 51), c.red_in_the_corners);
        // Nothing of it under or above the layer.
        EXPECT_FALSE(frame.lit(31, 70));
    }
}

}  // namespace
}  // namespace tandra
