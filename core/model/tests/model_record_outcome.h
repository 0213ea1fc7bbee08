#pragma once
// What a JSON text reads as, for the tables of the record tests: "ok " and the compact text the
// record is written back as, or the read's message.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "json/json.h"

namespace tandra::testing {

// The text parsed into a document first, as the collection loader does (no positions).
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

// The text read straight by the record reader (messages carry positions).
template <typename T>
std::string text_outcome(std::string_view text) {
    auto read = json::read_text<T>(text);
    if (!read) {
        return read.error().text();
    }
    auto written = json::to_compact(*read);
    return written ? "ok " + *written : "write: " + written.error().message;
}

// One member of a JSON object: its key and its JSON text (empty: the member is left out).
using Member = std::pair<std::string_view, std::string>;

// The object of `members` in order, with the member `key` given `value` instead; the separator
// goes between members (", " as typed, "," as written).
inline std::string object_text(std::span<const Member> members, std::string_view key = {},
                               std::string_view value = {}, std::string_view separator = ", ") {
    std::string out = "{";
    bool first = true;
    for (const auto& [k, v] : members) {
        const std::string_view member = k == key ? value : std::string_view(v);
        if (member.empty()) {
            continue;
        }
        if (!first) {
            out += separator;
        }
        first = false;
        out += "\"" + std::string(k) + "\":" + std::string(member);
    }
    return out + "}";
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

}  // namespace tandra::testing
