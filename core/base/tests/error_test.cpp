#include "base/error.h"

#include <gtest/gtest.h>

#include <memory>

namespace tandra {
namespace {

Result<int> parse_digit(char c) {
    if (c < '0' || c > '9') {
        return fail(std::string("not a digit: ") + c);
    }
    return c - '0';
}

Result<int> add_digits(char a, char b) {
    int x = TRY(parse_digit(a));
    int y = TRY(parse_digit(b));
    return x + y;
}

Result<std::unique_ptr<int>> boxed(bool ok) {
    if (!ok) return fail("no box");
    return std::make_unique<int>(7);
}

Result<int> unbox(bool ok) {
    std::unique_ptr<int> p = TRY(boxed(ok));  // move-only values are moved out
    return *p;
}

Result<void> check(bool ok) {
    if (!ok) return fail("check failed");
    return {};
}

Result<int> after_check(bool ok) {
    TRY(check(ok));
    return 1;
}

TEST(Try, PassesValuesOnAndReturnsTheFirstError) {
    EXPECT_EQ(add_digits('3', '4'), 7);
    EXPECT_EQ(add_digits('x', 'y').error().message, "not a digit: x");
    EXPECT_EQ(add_digits('1', 'y').error().message, "not a digit: y");
    EXPECT_EQ(unbox(true), 7);
    EXPECT_EQ(unbox(false).error().message, "no box");
    EXPECT_EQ(after_check(true), 1);
    EXPECT_EQ(after_check(false).error().message, "check failed");
}

}  // namespace
}  // namespace tandra
