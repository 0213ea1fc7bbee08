#include "render/generated/input_overlay/overlay_settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "render/passes/filter_keys/siphash13.h"

namespace tandra::render {
namespace {

PropertyBag bag_of(std::vector<std::pair<std::string, Value>> values) {
    PropertyBag bag;
    for (auto& [key, value] : values) {
        bag.values.emplace(key, std::move(value));
    }
    return bag;
}

TEST(InputOverlaySettings, MouseNumbersFallBackToTheirDefaults) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* name;
        Value value;
        float sensitivity;  // as "mouse_sensitivity"
        float dead_zone;    // as "mouse_deadzone"
    };
    const Row rows[] = {
        {"a half", Value{0.5}, 50, 0.5f},    {"one", Value{1.0}, 1, 1},
        {"an int", Value{int64_t{3}}, 3, 3}, {"a negative number", Value{-2.0}, 50, 0},
        {"not a number", Value{nan}, 50, 0}, {"text", Value{PropertyText{"7"}}, 50, 0},
        {"zero", Value{int64_t{0}}, 50, 0},
    };
    for (const Row& row : rows) {
        const InputOverlaySettings s = input_overlay_settings(
            bag_of({{"mouse_sensitivity", row.value}, {"mouse_deadzone", row.value}}));
        EXPECT_EQ(s.mouse_sensitivity, row.sensitivity) << row.name;
        EXPECT_EQ(s.mouse_dead_zone, row.dead_zone) << row.name;
    }
    EXPECT_EQ(input_overlay_settings({}), InputOverlaySettings{});
}

TEST(InputOverlaySettings, TheGamePadIsTakenOnlyAsText) {
    EXPECT_EQ(input_overlay_settings(bag_of({{"gamepad", Value{PropertyText{"xbox"}}}})).gamepad,
              "xbox");
    EXPECT_EQ(input_overlay_settings(bag_of({{"gamepad", Value{int64_t{1}}}})).gamepad, "");
}

TEST(InputOverlaySettings, LayoutAndPictureAreTextsOrPathsThatAreNotBlank) {
    struct Row {
        const char* name;
        Value value;
        std::optional<std::string> want;
    };
    const Row rows[] = {
        {"a text", Value{PropertyText{"keys.json"}}, "keys.json"},
        {"a path kept as written", Value{PropertyPath{" /home/a/pad.png "}}, " /home/a/pad.png "},
        {"empty", Value{PropertyText{""}}, std::nullopt},
        {"blanks", Value{PropertyPath{" \t\n"}}, std::nullopt},
        {"a number", Value{int64_t{4}}, std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(input_overlay_config(bag_of({{"config", row.value}})), row.want) << row.name;
        EXPECT_EQ(input_overlay_texture(bag_of({{"texture", row.value}})), row.want) << row.name;
        EXPECT_EQ(input_overlay_config(bag_of({{"texture", row.value}})), std::nullopt);
    }
}

TEST(InputOverlaySettings, TheHubKeyIsTheHashOfTheIdBytes) {
    Uuid a;
    Uuid b;
    b.bytes[15] = 1;
    EXPECT_EQ(overlay_source_key(a), siphash13(a.bytes));
    EXPECT_EQ(overlay_source_key(b), siphash13(b.bytes));
    EXPECT_NE(overlay_source_key(a), overlay_source_key(b));
}

}  // namespace
}  // namespace tandra::render
