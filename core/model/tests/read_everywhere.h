#pragma once
// The older names of the shared value-led record tables (json/testing/record_test_support.h),
// kept while tests still use them; new tests use the shared names.

#include <span>

#include "json/testing/record_test_support.h"

namespace tandra::read_everywhere {

using Case = json::testing::ValueCase;

template <typename T>
void expect_cases(std::span<const Case> cases) {
    json::testing::expect_value_cases<T>(cases, json::testing::TextCheck::without_position);
}

}  // namespace tandra::read_everywhere
