#include "render/generated/aurora_points/aurora_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/common/pass_values/pass_values.h"

namespace tandra::render {
namespace {

AuroraPoint at(float palette) {
    return AuroraPoint{palette, 0, 0, AllAuroraPictures{}};
}

TEST(AuroraPoints, StrengthFollowsTheSrgbBrightness) {
    const float grey = srgb_decode(0.5f);
    EXPECT_EQ(normalise_aurora_colour(grey, grey, grey), (AuroraPointColour{1, 1, 1, 1}));
    struct Case {
        float srgb;
        float strength;
    };
    for (const Case c : {Case{0.2f, 0.568f}, {0.1f, 0.148f}, {0.05f, 0.023f}}) {
        const float linear = srgb_decode(c.srgb);
        EXPECT_NEAR(normalise_aurora_colour(linear, linear, linear)[3], c.strength, 1e-3) << c.srgb;
    }
    EXPECT_EQ(normalise_aurora_colour(0, 0, 0), (AuroraPointColour{1, 1, 1, 0}));  // black
    // Very dark: no strength, but the hue stays.
    const AuroraPointColour dark = normalise_aurora_colour(0.001f, 0.0005f, 0);
    EXPECT_EQ(dark[3], 0.0f);
    EXPECT_FLOAT_EQ(dark[1], 0.5f);
    EXPECT_EQ(normalise_aurora_colour(NAN, 0.5f, 0.25f)[2], 0.5f);  // NaN never the peak
}

TEST(AuroraPoints, PaletteColoursAlongTheStops) {
    const std::vector<std::array<float, 3>> black_white{{0, 0, 0}, {1, 1, 1}};
    const std::vector<AuroraPoint> points{at(0.5f)};
    EXPECT_EQ(aurora_palette_colours(points, black_white, AuroraEdges::bottom)[0],
              (AuroraPointColour{1, 1, 1, 1}));
    EXPECT_EQ(aurora_palette_colours(points, {}, AuroraEdges::bottom)[0],
              (AuroraPointColour{1, 1, 1, 1}));  // no stops: white at full strength
    // "all": both ends take the first stop, the middle the last.
    const std::vector<std::array<float, 3>> red_blue{{1, 0, 0}, {0, 0, 1}};
    const std::vector<AuroraPoint> ends{at(0), at(1), at(0.5f)};
    const auto colours = aurora_palette_colours(ends, red_blue, AuroraEdges::all);
    EXPECT_EQ(colours[0], (AuroraPointColour{1, 0, 0, 1}));
    EXPECT_EQ(colours[1], (AuroraPointColour{1, 0, 0, 1}));
    EXPECT_EQ(colours[2], (AuroraPointColour{0, 0, 1, 1}));
    EXPECT_EQ(aurora_edges("all"), AuroraEdges::all);
    EXPECT_EQ(aurora_edges(std::nullopt), AuroraEdges::bottom);
    EXPECT_EQ(aurora_edges("Top"), AuroraEdges::bottom);
}

TEST(AuroraPoints, ReactingPointsFallBackToEveryPicture) {
    // Picture 0: red at half coverage; picture 1 missing; picture 2: green fully covered.
    const AuroraPictureSampler sample = [](size_t i, float, float) -> std::optional<AuroraSample> {
        if (i == 0) {
            return AuroraSample{0.5f, 0, 0, 0.5f};
        }
        if (i == 2) {
            return AuroraSample{0, 1, 0, 1};
        }
        return std::nullopt;
    };
    std::vector<AuroraPoint> points(4);
    points[0].sampling = size_t{0};
    points[1].sampling = std::vector<AuroraWeightedEntry>{{1, 2.0f, 0, 0}, {7, 1.0f, 0, 0}};
    points[2].sampling = AllAuroraPictures{};
    points[3].sampling = size_t{1};
    const auto colours = aurora_react_colours(points, 3, sample);
    // The red picture: colour over coverage is pure red, strength times 0.5.
    EXPECT_EQ(colours[0], (AuroraPointColour{1, 0, 0, 0.5f}));
    // Entries naming only missing pictures, a missing picture, all pictures: the average of
    // 0 and 2, (0.25, 0.5, 0) at coverage 0.75.
    for (size_t i : {1u, 2u, 3u}) {
        EXPECT_FLOAT_EQ(colours[i][0], 0.5f) << i;
        EXPECT_FLOAT_EQ(colours[i][1], 1.0f) << i;
        EXPECT_FLOAT_EQ(colours[i][3], 0.75f) << i;
    }
    // No pictures at all: white, no strength.
    EXPECT_EQ(aurora_react_colours(points, 0, sample)[2], (AuroraPointColour{1, 1, 1, 0}));
}

}  // namespace
}  // namespace tandra::render
