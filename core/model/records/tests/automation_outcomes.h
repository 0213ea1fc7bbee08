#pragma once
// What a JSON text reads as from the buffered body of an automation step that holds the record
// (read by the automation rules), beside the text and document reads of the shared tables.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "json/record.h"
#include "json/testing/record_test_support.h"
#include "model/records/automation/automation_read_options.h"

namespace tandra::automation_outcomes {

// A step whose one member is the record, so the record is read from buffered content.
template <typename T>
struct Holder {
    T value{};
    friend bool operator==(const Holder&, const Holder&) = default;
};
template <typename T>
constexpr auto describe(json::As<Holder<T>>) {
    return json::fields(json::required("value", &Holder<T>::value));
}
template <typename T>
using Step = std::variant<Holder<T>>;
template <typename T>
constexpr auto describe(json::As<Step<T>>) {
    return json::internally_tagged<Step<T>>("Step", "kind",
                                            json::struct_variant<Holder<T>>("hold", "Hold"))
        .with_options(automation_read_options);
}

template <typename T>
std::string from_buffered(std::string_view text) {
    return json::testing::buffered_outcome<Step<T>>(R"({"kind":"hold","value":)", text);
}

// The shared table, its buffered read being a step's.
template <typename T>
void expect_step_cases(std::span<const json::testing::Case> cases) {
    json::testing::expect_cases<T>(cases, from_buffered<T>);
}

// Every input reads the same in all three settings (no positions needed).
template <typename T>
void expect_everywhere(std::string_view input, std::string_view outcome) {
    json::testing::expect_everywhere<T>(input, outcome, from_buffered<T>);
}

// A table row: the input and what it reads as everywhere.
struct Row {
    std::string input;
    std::string outcome;
};

template <typename T>
void expect_rows(std::span<const Row> rows) {
    for (const Row& r : rows) {
        expect_everywhere<T>(r.input, r.outcome);
    }
}

}  // namespace tandra::automation_outcomes
