#pragma once
// The parsed-record tests give their inputs as JSON text and compare outcomes as text: "ok " and
// the record written back (members in declaration order), or the reader's whole message. The
// helpers are the record tests' own.

#include "json/testing/record_test_support.h"

namespace tandra::testing {

using json::testing::expect_text_reads;
using json::testing::expect_value_reads;
using json::testing::outcome;
using json::testing::parsed;
template <typename T>
constexpr auto read_value_as = json::testing::from_value<T>;
template <typename T>
constexpr auto read_text_as = json::testing::from_text<T>;

}  // namespace tandra::testing
