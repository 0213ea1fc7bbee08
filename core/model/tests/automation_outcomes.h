#pragma once
// What a JSON text reads as for the records automations carry: from text, from a parsed document,
// and from the buffered body of a step that holds the record (read by the automation rules).

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "json/json.h"
#include "model/automation_read_options.h"
#include "tests/property_outcomes.h"

namespace tandra::automation_outcomes {

using property_outcomes::document_text;
using property_outcomes::expect_round_trip;
using property_outcomes::from_text;
using property_outcomes::from_value;
using property_outcomes::without_position;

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
    auto parsed = json::parse_json_value(R"({"kind":"hold","value":)" + std::string(text) + "}");
    if (!parsed) {
        return "parse: " + parsed.error().text();
    }
    auto read = json::read_value<Step<T>>(*parsed);
    if (!read) {
        return read.error().text();
    }
    auto written = json::to_compact(std::get<0>(*read).value);
    return written ? "ok " + *written : "write: " + written.error().message;
}

// An empty `value` is the text's outcome without its position; an empty `buffered` is `value`.
struct Case {
    std::string_view input;
    std::string_view text;
    std::string_view value = {};
    std::string_view buffered = {};
};

template <typename T>
void expect_cases(std::span<const Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(from_text<T>(c.input), c.text);
        const std::string value = c.value.empty() ? without_position(c.text) : std::string(c.value);
        EXPECT_EQ(from_value<T>(c.input), value);
        EXPECT_EQ(from_buffered<T>(c.input), c.buffered.empty() ? value : std::string(c.buffered));
    }
}

// Every input reads the same in all three settings (no positions needed).
template <typename T>
void expect_everywhere(std::string_view input, std::string_view outcome) {
    SCOPED_TRACE(input);
    EXPECT_EQ(without_position(from_text<T>(input)), outcome);
    EXPECT_EQ(from_value<T>(input), outcome);
    EXPECT_EQ(from_buffered<T>(input), outcome);
}

}  // namespace tandra::automation_outcomes
