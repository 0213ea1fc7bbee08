#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "render/passes/layer_crops/crop_filter_steps.h"

namespace tandra::render {
namespace {

Filter crop_of(std::vector<std::pair<std::string, Value>> values, bool enabled = true) {
    Filter f;
    f.type_id = "tandra.filter.crop";
    f.enabled = enabled;
    for (auto& [key, value] : values)
        f.props.values.emplace(key, std::move(value));
    return f;
}

TEST(CropFilterSteps, EachCropCutsWhatTheOneBeforeLeft) {
    struct Row {
        const char* name;
        std::vector<Filter> filters;
        std::vector<CropStep> want;
    };
    const std::vector<Row> rows = {
        {"two crops of 10 on the left",
         {crop_of({{"left", Value(10.0)}}), crop_of({{"left", Value(10.0)}})},
         {{10, 0, 90, 50}, {10, 0, 80, 50}}},
        {"a pad of 10 each side",
         {crop_of({{"left", Value(-10.0)}, {"right", Value(-10.0)}})},
         {{-10, 0, 120, 50}}},
        {"an absolute size",
         {crop_of({{"absolute", Value(true)},
                   {"left", Value(5.0)},
                   {"top", Value(2.4)},
                   {"width", Value(20.6)},
                   {"height", Value(10.0)}})},
         {{5, 2, 21, 10}}},
        {"more cut than there is", {crop_of({{"right", Value(400.0)}})}, {{0, 0, 1, 50}}},
        {"a disabled crop and other filters",
         {crop_of({{"left", Value(10.0)}}, false), Filter{}},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(crop_filter_steps(row.filters, 100, 50), row.want);
    }
}

TEST(CropFilterSteps, StepsWithinThePictureAreOneCutOfIt) {
    struct Row {
        const char* name;
        std::vector<CropStep> steps;
        std::optional<CropStep> want;
    };
    const std::vector<Row> rows = {
        {"one cut", {{10, 5, 80, 40}}, CropStep{10, 5, 80, 40}},
        {"a cut of a cut", {{10, 0, 90, 50}, {5, 5, 80, 40}}, CropStep{15, 5, 80, 40}},
        {"the whole picture", {{0, 0, 100, 50}}, CropStep{0, 0, 100, 50}},
        {"a pad on the left", {{-10, 0, 110, 50}}, std::nullopt},
        {"past the right edge", {{10, 0, 91, 50}}, std::nullopt},
        {"past the bottom of the cut before", {{0, 0, 100, 40}, {0, 5, 100, 36}}, std::nullopt},
        {"no steps", {}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(steps_within(row.steps, 100, 50), row.want);
    }
}

}  // namespace
}  // namespace tandra::render
