#pragma once
// What a JSON text reads as, for the tables of the schema tests: "ok " and the compact text the
// record is written back as, or the read's message.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "plugin/plugin.h"

namespace tandra::plugin::testing {

// Read straight from the text: messages carry the position.
template <typename T>
std::string text_outcome(std::string_view text) {
    auto read = json::read_text<T>(text);
    if (!read) {
        return read.error().text();
    }
    auto written = json::to_compact(*read);
    return written ? "ok " + *written : "write: " + written.error().message;
}

// Parsed into a value tree first, as a plug-in message is: no positions, and of a member named
// twice only the last remains.
template <typename T>
std::string value_outcome(std::string_view text) {
    auto parsed = json::parse_json_value(text);
    if (!parsed) {
        return "parse: " + parsed.error().text();
    }
    auto read = json::read_value<T>(*parsed);
    if (!read) {
        return read.error().text();
    }
    auto written = json::to_compact(*read);
    return written ? "ok " + *written : "write: " + written.error().message;
}

// One input and what it reads as from text (with the position) and from the parsed value; an
// empty `from_value` means the text's outcome without its position.
struct Case {
    std::string input;
    std::string from_text;
    std::string from_value = {};
};

inline std::string without_position(std::string_view text) {
    const size_t at = text.rfind(" at line ");
    return std::string(at == std::string_view::npos ? text : text.substr(0, at));
}

template <typename T>
void expect_cases(std::span<const Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(text_outcome<T>(c.input), c.from_text);
        const std::string from_value =
            c.from_value.empty() ? without_position(c.from_text) : c.from_value;
        EXPECT_EQ(value_outcome<T>(c.input), from_value);
    }
}

// A prop object with key "a" and label "A" and then `members`, and what it is written back as:
// the prop's own members as the writer puts them, then `written`.
inline std::string prop_text(std::string_view members) {
    return R"({"key":"a","label":"A",)" + std::string(members) + "}";
}
inline std::string prop_written(std::string_view written) {
    return R"(ok {"key":"a","label":"A","animatable":false,"automatable":false,)" +
           std::string(written) + "}";
}

// The compact text reads back as the record, and so does the document value.
template <typename T>
void expect_round_trips(const T& record) {
    auto compact = json::to_compact(record);
    ASSERT_TRUE(compact) << compact.error().message;
    auto from_text = json::read_text<T>(*compact);
    ASSERT_TRUE(from_text) << from_text.error().text() << " reading " << *compact;
    EXPECT_TRUE(*from_text == record) << *compact;

    auto document = json::to_document(record);
    ASSERT_TRUE(document) << document.error().message;
    auto from_value = json::read_value<T>(*document);
    ASSERT_TRUE(from_value) << from_value.error().text() << " reading "
                            << json::to_compact_text(*document);
    EXPECT_TRUE(*from_value == record) << json::to_compact_text(*document);
}

}  // namespace tandra::plugin::testing
