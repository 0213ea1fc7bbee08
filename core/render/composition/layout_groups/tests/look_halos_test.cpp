// The halos a look takes from its source's filters: outer glows and shadows only, enabled, with
// some opacity, at most four in filter order, measured in the picture's pixels so a scaled-up
// picture casts a scaled-up shadow.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/composition/layout_groups/look_halos.h"

namespace tandra::render {
namespace {

struct FilterSpec {
    std::string type_id;
    std::vector<std::pair<std::string, Value>> values;
    bool enabled = true;
};

Source source_with(const std::vector<FilterSpec>& specs) {
    Source source;
    source.type_id = "tandra.color";
    uint8_t n = 0;
    for (const FilterSpec& spec : specs) {
        Filter filter;
        filter.id.bytes[0] = ++n;
        filter.type_id = spec.type_id;
        filter.enabled = spec.enabled;
        for (const auto& [key, value] : spec.values)
            filter.props.values.emplace(key, value);
        source.filters.push_back(std::move(filter));
    }
    return source;
}

// A glow told apart from the others by its red.
FilterSpec glow(float red, double strength = 0.8) {
    return {"tandra.filter.glow",
            {{"color", Value(Rgba{red, 0, 0, 1})},
             {"strength", Value(strength)},
             {"size", Value(8.0)}}};
}

std::vector<float> reds(const Look& look) {
    std::vector<float> out;
    for (uint32_t i = 0; i < look.nhalos; ++i)
        out.push_back(look.halos[i].color[0]);
    return out;
}

TEST(LookHalos, OnlyEnabledOuterGlowsAndShadowsWithSomeOpacityTakeOneOfFourPlaces) {
    struct Case {
        const char* name;
        std::vector<FilterSpec> filters;
        std::vector<float> reds;
    } const cases[] = {
        {"five glows fill four",
         {glow(0.1f), glow(0.2f), glow(0.3f), glow(0.4f), glow(0.5f)},
         {0.1f, 0.2f, 0.3f, 0.4f}},
        {"a glow without strength gives its place to the next",
         {glow(0.1f), glow(0.2f, 0), glow(0.3f), glow(0.4f), glow(0.5f)},
         {0.1f, 0.3f, 0.4f, 0.5f}},
        {"inner glows and shadows take none",
         {{"tandra.filter.glow", {{"placement", Value(PropertyText{"inner"})}}},
          {"tandra.filter.shadow", {{"placement", Value(PropertyText{"inner"})}}},
          glow(0.3f)},
         {0.3f}},
        {"a disabled glow takes none",
         {{glow(0.1f).type_id, glow(0.1f).values, false}, glow(0.2f)},
         {0.2f}},
        {"other filters take none",
         {{"tandra.filter.blur", {}}, {"tandra.filter.outline", {}}, glow(0.2f)},
         {0.2f}},
        {"no filters, no halos", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Look look;
        look.nhalos = 3;  // what an earlier frame left is replaced
        look.halos[2].opacity = 1;
        fill_look_halos(look, source_with(c.filters), {100, 50}, {100, 50});
        EXPECT_EQ(reds(look), c.reds);
        for (size_t i = look.nhalos; i < most_look_halos; ++i)
            EXPECT_EQ(look.halos[i].opacity, 0.0f) << i;
    }
}

TEST(LookHalos, OffsetAndSoftnessFollowThePicturesScale) {
    // A shadow 10 pixels straight down (angle 90 degrees), softness 6, opacity 0.5.
    const Source source = source_with({{"tandra.filter.shadow",
                                        {{"distance", Value(10.0)},
                                         {"angle", Value(90.0)},
                                         {"softness", Value(6.0)},
                                         {"opacity", Value(0.5)},
                                         {"color", Value(Rgba{0, 0, 1, 1})}}}});
    struct Case {
        const char* name;
        std::array<double, 2> frame;
        std::array<double, 2> picture;
        float offset_y;
        float softness;
    } const cases[] = {
        {"drawn at its own size", {200, 100}, {200, 100}, 10, 6},
        {"scaled by 2 both ways", {400, 200}, {200, 100}, 20, 12},
        {"stretched 4 times down only", {200, 400}, {200, 100}, 40, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Look look;
        fill_look_halos(look, source, c.frame, c.picture);
        ASSERT_EQ(look.nhalos, 1u);
        EXPECT_NEAR(look.halos[0].offset[0], 0, 1e-4);
        EXPECT_NEAR(look.halos[0].offset[1], c.offset_y, 1e-4);
        EXPECT_NEAR(look.halos[0].softness, c.softness, 1e-4);
        EXPECT_FLOAT_EQ(look.halos[0].opacity, 0.5f);
        EXPECT_EQ(look.halos[0].color, (std::array<float, 4>{0, 0, 1, 1}));
    }
}

}  // namespace
}  // namespace tandra::render
