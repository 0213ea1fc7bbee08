#include "render/common/colours/gradient_fill.h"

#include <gtest/gtest.h>

namespace tandra::render {
namespace {

json::Value fill(std::initializer_list<std::pair<const char*, json::Value>> members) {
    json::Object o;
    for (const auto& [key, value] : members) {
        o.emplace(key, value);
    }
    return json::Value(std::move(o));
}

json::Value two_colours() {
    return json::Value(json::Array{json::Value("#ff0000"), json::Value("#0000ff")});
}

TEST(GradientFill, ReadsEveryMember) {
    auto read =
        read_gradient_fill(fill({{"kind", json::Value("conic")},
                                 {"colors", two_colours()},
                                 {"midpoints", json::Value(json::Array{json::Value(uint64_t{30})})},
                                 {"blend", json::Value("linear_light")},
                                 {"angle", json::Value(int64_t{-45})}}));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read,
              (GradientFill{GradientKind::conic, {0xFF0000FF, 0xFFFF0000}, {0.3f}, true, -45.0}));
}

TEST(GradientFill, DefaultsAndRefusals) {
    auto plain = read_gradient_fill(fill(
        {{"kind", json::Value("radial")},
         {"colors", two_colours()},
         {"midpoints", json::Value(json::Array{json::Value(uint64_t{50}), json::Value("halfway")})},
         {"blend", json::Value("srgb")},
         {"angle", json::Value("90")}}));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->midpoints.empty());  // every midpoint halfway
    EXPECT_FALSE(plain->linear_light);
    EXPECT_EQ(plain->angle, 0.0);
    // Not a gradient fill: an unknown kind, or fewer than two colours.
    EXPECT_FALSE(
        read_gradient_fill(fill({{"kind", json::Value("diamond")}, {"colors", two_colours()}})));
    EXPECT_FALSE(read_gradient_fill(
        fill({{"kind", json::Value("linear")},
              {"colors", json::Value(json::Array{json::Value("#ff0000"), json::Value("nope")})}})));
    EXPECT_FALSE(read_gradient_fill(json::Value("linear")));
}

}  // namespace
}  // namespace tandra::render
