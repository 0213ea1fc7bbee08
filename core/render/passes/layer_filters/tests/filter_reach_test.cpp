#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "render/passes/layer_filters/filter_reach.h"

namespace tandra::render {
namespace {

Filter filter_of(std::string type_id, std::vector<std::pair<std::string, Value>> values = {},
                 bool enabled = true) {
    Filter f;
    f.type_id = std::move(type_id);
    f.enabled = enabled;
    for (auto& [key, value] : values)
        f.props.values.emplace(key, std::move(value));
    return f;
}

TEST(FilterReach, TheFarthestFilterOutsideThePictureSetsTheRoom) {
    struct Row {
        const char* name;
        std::vector<Filter> filters;
        float want;
    };
    const std::vector<Row> rows = {
        {"no filters", {}, 0},
        // Moved 5 and blurred 2 more.
        {"a shadow",
         {filter_of("tandra.filter.shadow",
                    {{"distance", Value(5.0)}, {"angle", Value(0.0)}, {"softness", Value(2.0)}})},
         7},
        {"a glow of its size", {filter_of("tandra.filter.glow", {{"size", Value(6.0)}})}, 6},
        {"a glow placed inside",
         {filter_of("tandra.filter.glow", {{"placement", Value(PropertyText{"inner"})}})},
         0},
        {"a shadow nobody sees",
         {filter_of("tandra.filter.shadow", {{"distance", Value(30.0)}, {"opacity", Value(0.0)}})},
         0},
        {"a disabled glow", {filter_of("tandra.filter.glow", {{"size", Value(9.0)}}, false)}, 0},
        // A fraction of a pixel still needs its whole pixel of room.
        {"an outline of 1.5 pixels",
         {filter_of("tandra.filter.outline", {{"width", Value(1.5)}})},
         2},
        {"an outline across the edge",
         {filter_of("tandra.filter.outline",
                    {{"width", Value(4.0)}, {"mode", Value(PropertyText{"both"})}})},
         2},
        {"an outline inside",
         {filter_of("tandra.filter.outline",
                    {{"width", Value(4.0)}, {"mode", Value(PropertyText{"inner"})}})},
         0},
        {"a neon glow", {filter_of("tandra.filter.neon", {{"glow", Value(10.0)}})}, 10},
        {"a neon outline tube and its glow",
         {filter_of("tandra.filter.neon", {{"glow", Value(10.0)},
                                           {"width", Value(8.0)},
                                           {"thickness", Value(2.0)},
                                           {"tube", Value(PropertyText{"outline"})}})},
         15},
        {"the largest of several",
         {filter_of("tandra.filter.glow", {{"size", Value(6.0)}}),
          filter_of("tandra.filter.glow", {{"size", Value(20.0)}}),
          filter_of("tandra.filter.color_correction")},
         20},
        {"filters that stay inside",
         {filter_of("tandra.filter.blur"), filter_of("tandra.filter.mask")},
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FLOAT_EQ(filter_reach(row.filters), row.want);
    }
}

TEST(FilterReach, ALiftedShadowNeedsMoreRoom) {
    const std::vector<Filter> shadow = {
        filter_of("tandra.filter.shadow",
                  {{"distance", Value(10.0)}, {"angle", Value(0.0)}, {"softness", Value(0.0)}})};
    const float resting = filter_reach(shadow);
    const float lifted = filter_reach(shadow, [](const Filter&) { return 1.0f; });
    // A hard shadow still blurs half a pixel.
    EXPECT_FLOAT_EQ(resting, 11);
    EXPECT_GT(lifted, resting + 20);
}

}  // namespace
}  // namespace tandra::render
