// A layer's crop: four whole pixel counts, read by name or position and always written whole.

#include <gtest/gtest.h>

#include <string_view>

#include "json/testing/record_test_support.h"
#include "model/records/layers/crop.h"

namespace tandra {
namespace {

using Case = json::testing::ValueCase;

TEST(CropPx, ReadsFourEdgesByNameOrPosition) {
    const std::string read = R"(ok {"left":1,"top":2,"right":3,"bottom":4})";
    const Case cases[] = {
        {R"({"left": 1, "top": 2, "right": 3, "bottom": 4})", read},
        {R"({"bottom": 4, "right": 3, "top": 2, "left": 1, "colour": [1]})", read},
        {"[1, 2, 3, 4]", read},
        {R"({"left": 0, "top": 0, "right": 0})", "missing field `bottom`"},
        {"[1, 2, 3]", "invalid length 3, expected struct CropPx with 4 elements"},
        {"[1, 2, 3, 4, 5]", "invalid length 5, expected fewer elements in array",
         "invalid length 5, expected 4 elements in sequence"},
        {R"("crop")", R"(invalid type: string "crop", expected struct CropPx)"},
        {"null", "invalid type: null, expected struct CropPx"},
    };
    json::testing::expect_value_cases<CropPx>(cases, json::testing::TextCheck::none);
}

TEST(CropPx, EdgesAreWholeUnsigned32BitCounts) {
    const Case cases[] = {
        {"[-1, 0, 0, 0]", "invalid value: integer `-1`, expected u32"},
        {"[4294967296, 0, 0, 0]", "invalid value: integer `4294967296`, expected u32"},
        {"[4294967295, 0, 0, 0]", R"(ok {"left":4294967295,"top":0,"right":0,"bottom":0})"},
        {"[10.5, 0, 0, 0]", "invalid type: floating point `10.5`, expected u32"},
        {"[10.0, 0, 0, 0]", "invalid type: floating point `10.0`, expected u32"},
        {R"([0, "1", 0, 0])", R"(invalid type: string "1", expected u32)"},
        {"[0, 0, null, 0]", "invalid type: null, expected u32"},
    };
    json::testing::expect_value_cases<CropPx>(cases, json::testing::TextCheck::none);
}

TEST(CropPx, IsAlwaysWrittenWhole) {
    EXPECT_EQ(json::to_compact(CropPx{}).value(), R"({"left":0,"top":0,"right":0,"bottom":0})");
    EXPECT_EQ(json::testing::document_text(CropPx{1, 2, 3, 4}),
              R"({"bottom":4,"left":1,"right":3,"top":2})");
    json::testing::expect_round_trips(CropPx{7, 0, 4294967295u, 12});
}

}  // namespace
}  // namespace tandra
