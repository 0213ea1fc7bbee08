// A shader's declared parameters packed as uniform slots from a node's values.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/effects/shader_header.h"
#include "model/effects/shader_slots.h"

namespace tandra {
namespace {

TEST(ShaderSlots, EachDeclarationGivesOneSlotInOrder) {
    const Result<ShaderHeader> header = parse_shader_params(
        "//@ param f: float = 0.5 [0, 1]\n"
        "//@ param i: int = 2 [0, 10]\n"
        "//@ param b: bool = true\n"
        "//@ param c: color = #ffffff80\n"
        "//@ param d: color = #000000\n"
        "//@ param unset: int = 7 [0, 10]\n");
    ASSERT_TRUE(header) << header.error().message;
    const std::map<std::string, Value, std::less<>> stored = {
        {"f", Value{1.7}},
        {"i", Value{2.5}},
        {"b", Value{PropertyText{"no"}}},
        {"c", Value{Rgba{0.5f, 0.04f, 1, 0.5f}}},
        {"d", Value{int64_t{1}}},
    };
    const std::vector<ShaderSlot> slots =
        pack_shader_parameters(header->params, [&](std::string_view name) -> std::optional<Value> {
            auto it = stored.find(name);
            return it != stored.end() ? std::optional(it->second) : std::nullopt;
        });
    ASSERT_EQ(slots.size(), 6u);
    EXPECT_EQ(slots[0], (ShaderSlot{1, 0, 0, 0}));
    EXPECT_EQ(slots[1], (ShaderSlot{3, 0, 0, 0}));
    EXPECT_EQ(slots[2], (ShaderSlot{1, 0, 0, 0}));  // a text is no bool: the default
    EXPECT_NEAR(slots[3][0], 0.2140, 0.0001);
    EXPECT_FLOAT_EQ(slots[3][1], 0.04f / 12.92f);
    EXPECT_EQ(slots[3][2], 1.0f);
    EXPECT_EQ(slots[3][3], 0.5f);  // alpha stays as it is
    EXPECT_EQ(slots[4], (ShaderSlot{0, 0, 0, 1}));
    EXPECT_EQ(slots[5], (ShaderSlot{7, 0, 0, 0}));
}

TEST(ShaderSlots, NoDeclarationsGiveNoSlots) {
    const auto nothing = [](std::string_view) -> std::optional<Value> { return std::nullopt; };
    EXPECT_TRUE(pack_shader_parameters({}, nothing).empty());
}

}  // namespace
}  // namespace tandra
