#pragma once
// The tests that look at the clock and at texts. Ranges (weekdays 0 to 6, minutes below 1440) are
// checked when a test is evaluated, not when it is read; texts are stored as written, their
// placeholders filled in by the engine.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/values/persisted_enums.h"

namespace tandra {

// Local time. An end before the start runs past midnight into the next day; equal ends never
// open.
struct TestTimeWindow {
    std::vector<uint8_t> days;  // 0 Monday .. 6 Sunday
    uint16_t start_minute = 0;  // hour * 60 + minute
    uint16_t end_minute = 0;    // the first minute outside the window
    friend bool operator==(const TestTimeWindow&, const TestTimeWindow&) = default;
};
template <std::same_as<TestTimeWindow> Self>
constexpr auto describe(json::As<Self>) {
    using W = Self;
    return json::fields(json::required("days", &W::days),
                        json::required("start_minute", &W::start_minute),
                        json::required("end_minute", &W::end_minute));
}

struct TestText {
    std::string text;
    TextMatch matches = TextMatch::is;
    std::string value;
    friend bool operator==(const TestText&, const TestText&) = default;
};
template <std::same_as<TestText> Self>
constexpr auto describe(json::As<Self>) {
    using T = Self;
    return json::fields(json::required("text", &T::text), json::defaulted("matches", &T::matches),
                        json::required("value", &T::value));
}

// The words of a text source (its "text" setting); unlike "text", "value" may be left out.
struct TestSourceText {
    Uuid source;
    TextMatch matches = TextMatch::is;
    std::string value;
    std::optional<bool> typing;  // when set, whether the source must be typing its text
    friend bool operator==(const TestSourceText&, const TestSourceText&) = default;
};
template <std::same_as<TestSourceText> Self>
constexpr auto describe(json::As<Self>) {
    using S = Self;
    return json::fields(json::required("source", &S::source),
                        json::defaulted("matches", &S::matches),
                        json::defaulted("value", &S::value),
                        json::optional_defaulted("typing", &S::typing).omit_when(json::when_none));
}

}  // namespace tandra
