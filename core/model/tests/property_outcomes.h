#pragma once
// The older names of the shared record tables (json/testing/record_test_support.h), kept while
// tests still use them; new tests use the shared names.

#include <span>
#include <string>
#include <string_view>

#include "json/testing/record_test_support.h"

namespace tandra::property_outcomes {

using json::testing::Case;
using json::testing::document_text;
using json::testing::without_position;

template <typename T>
std::string from_text(std::string_view text) {
    return json::testing::text_outcome<T>(text);
}
template <typename T>
std::string from_value(std::string_view text) {
    return json::testing::value_outcome<T>(text);
}
template <typename T>
std::string from_buffered(std::string_view text) {
    return json::testing::carried_outcome<T>(text);
}
template <typename T>
void expect_cases(std::span<const Case> cases) {
    json::testing::expect_cases<T>(cases, json::testing::carried_outcome<T>);
}
template <typename T>
void expect_round_trip(const T& record) {
    json::testing::expect_round_trips(record);
}

}  // namespace tandra::property_outcomes
