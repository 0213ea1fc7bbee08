#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>

#include "json/value.h"

namespace tandra::json {
namespace {

TEST(Value, HoldsEachIntegerInOneRepresentation) {
    EXPECT_TRUE(std::holds_alternative<uint64_t>(Value(3).data));
    EXPECT_TRUE(std::holds_alternative<uint64_t>(Value(int64_t{0}).data));
    EXPECT_TRUE(std::holds_alternative<uint64_t>(Value(uint8_t{200}).data));
    EXPECT_TRUE(std::holds_alternative<int64_t>(Value(-3).data));
    EXPECT_TRUE(std::holds_alternative<int64_t>(Value(int16_t{-1}).data));
    EXPECT_EQ(Value(7), Value(uint64_t{7}));
    EXPECT_TRUE(std::holds_alternative<bool>(Value(true).data));
    EXPECT_TRUE(std::holds_alternative<std::string>(Value("text").data));
}

TEST(Value, ComparesKindAndContent) {
    EXPECT_NE(Value(1), Value(1.0));  // an integer is not the float of the same value
    EXPECT_NE(Value(), Value(false));
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_EQ(Value(Array{Value(1), Value("a")}), Value(Array{Value(1), Value("a")}));
    EXPECT_NE(Value(Array{Value(1)}), Value(Array{Value(1), Value(1)}));
    EXPECT_NE(Value(Array{Value(1), Value(2)}), Value(Array{Value(2), Value(1)}));
    EXPECT_EQ(Value(Object{{"a", Value(1)}, {"b", Value()}}),
              Value(Object{{"b", Value()}, {"a", Value(1)}}));
    EXPECT_NE(Value(Object{{"a", Value(1)}}), Value(Object{{"b", Value(1)}}));
    EXPECT_NE(Value(Object{{"a", Value(1)}}), Value(Object{{"a", Value(2)}}));
    EXPECT_NE(Value(Array{}), Value(Object{}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(Value(nan), Value(nan));
}

TEST(Value, FindsMembersOfObjectsOnly) {
    const Value v(Object{{"id", Value("x")}, {"n", Value(2)}});
    ASSERT_NE(v.find("n"), nullptr);
    EXPECT_EQ(*v.find("n"), Value(2));
    EXPECT_EQ(v.find("N"), nullptr);
    EXPECT_EQ(v.find(""), nullptr);
    EXPECT_EQ(Value(Array{Value("n")}).find("n"), nullptr);
    EXPECT_EQ(Value("n").find("n"), nullptr);
}

// Builds depth levels of alternating arrays and objects without copying (copies recurse).
Value deep_value(int depth) {
    Value v(1);
    for (int i = 0; i < depth; ++i) {
        if (i % 2 == 0) {
            Array a;
            a.push_back(std::move(v));
            a.push_back(Value("sibling"));
            v = Value(std::move(a));
        } else {
            Object o;
            o.emplace("k", std::move(v));
            v = Value(std::move(o));
        }
    }
    return v;
}

TEST(Value, TearsDownAndComparesDeepTreesWithoutRecursion) {
    constexpr int depth = 100'000;  // far beyond what a recursive destructor survives
    Value a = deep_value(depth);
    Value b = deep_value(depth);
    EXPECT_EQ(a, b);
    b.if_object()->emplace("extra", Value());
    EXPECT_NE(a, b);
    a = Value(5);  // the old tree goes through the same teardown
    EXPECT_EQ(a, Value(5));
}

}  // namespace
}  // namespace tandra::json
