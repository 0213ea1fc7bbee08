#pragma once
// What a JSON text reads as, for the tables of the record tests, in each setting a record is read
// in: straight from text (messages carry positions), from a parsed value tree (no positions; of a
// member named twice only the last remains) and from the buffered body of a tagged value. Each
// outcome is "ok " and the compact text the record is written back as, or the read's message.

#include <gtest/gtest.h>

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "json/record.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::json::testing {

// "ok " and the compact text written back, or the read's message.
template <typename Read>
std::string outcome(const Read& read) {
    if (!read) {
        return read.error().text();
    }
    auto written = json::to_compact(*read);
    return written ? "ok " + *written : "write: " + written.error().message;
}

// A value tree parsed from text that must parse: the tables give their values as text.
inline json::Value parsed(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? std::move(*value) : json::Value();
}

// One input of a reader's table and what it reads as ("ok " and the record written back, or the
// read's message).
struct ReadCase {
    std::string text;
    std::string outcome;
};

// Every case read from its parsed text by `read`.
template <typename Read>
void expect_value_reads(Read read, std::initializer_list<ReadCase> cases) {
    for (const ReadCase& c : cases) {
        EXPECT_EQ(outcome(read(parsed(c.text))), c.outcome) << c.text;
    }
}

// Every case read from its text as it stands by `read`.
template <typename Read>
void expect_text_reads(Read read, std::initializer_list<ReadCase> cases) {
    for (const ReadCase& c : cases) {
        EXPECT_EQ(outcome(read(c.text)), c.outcome) << c.text;
    }
}

// A record read from a parsed value and from a whole text, as plain functions for the tables.
template <typename T>
auto from_value(const json::Value& value) {
    return json::read_value<T>(value);
}
template <typename T>
auto from_text(std::string_view text) {
    return json::read_text<T>(text);
}

// The text read straight by the record reader.
template <typename T>
std::string text_outcome(std::string_view text) {
    return outcome(json::read_text<T>(text));
}

// The text parsed into a value tree first, as the collection loader and plug-in messages do.
template <typename T>
std::string value_outcome(std::string_view text) {
    auto parsed = json::parse_json_value(text);
    if (!parsed) {
        return "parse: " + parsed.error().text();
    }
    return outcome(json::read_value<T>(*parsed));
}

// The text as the `value` member of a tagged value: `opening` is the object up to that member,
// e.g. {"cmd":"set","value":. `Tagged` is a variant whose first alternative has the `value`.
template <typename Tagged>
std::string buffered_outcome(std::string_view opening, std::string_view text) {
    auto parsed = json::parse_json_value(std::string(opening) + std::string(text) + "}");
    if (!parsed) {
        return "parse: " + parsed.error().text();
    }
    auto read = json::read_value<Tagged>(*parsed);
    if (!read) {
        return read.error().text();
    }
    auto written = json::to_compact(std::get<0>(*read).value);
    return written ? "ok " + *written : "write: " + written.error().message;
}

// A command whose body carries one record, so the record is read from buffered content.
template <typename T>
struct Carrier {
    T value{};
    friend bool operator==(const Carrier&, const Carrier&) = default;
};
template <typename T>
constexpr auto describe(json::As<Carrier<T>>) {
    return json::fields(json::required("value", &Carrier<T>::value));
}
template <typename T>
using Command = std::variant<Carrier<T>>;
template <typename T>
constexpr auto describe(json::As<Command<T>>) {
    return json::internally_tagged<Command<T>>("Command", "cmd",
                                               json::struct_variant<Carrier<T>>("set", "Set"));
}

// The text read from the buffered body of a `Command`.
template <typename T>
std::string carried_outcome(std::string_view text) {
    return buffered_outcome<Command<T>>(R"({"cmd":"set","value":)", text);
}

// How a table reads an input from a buffered body; null: the table has no buffered check.
using BufferedRead = std::string (*)(std::string_view);

inline std::string without_position(std::string_view text) {
    const size_t at = text.rfind(" at line ");
    return std::string(at == std::string_view::npos ? text : text.substr(0, at));
}

// Led by the text's outcome: an empty `value` is the text's outcome without its position; an
// empty `buffered` is `value`.
struct Case {
    std::string input;
    std::string text;
    std::string value = {};
    std::string buffered = {};
};

template <typename T>
void expect_cases(std::span<const Case> cases, BufferedRead buffered = nullptr) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(text_outcome<T>(c.input), c.text);
        const std::string value = c.value.empty() ? without_position(c.text) : c.value;
        EXPECT_EQ(value_outcome<T>(c.input), value);
        if (buffered != nullptr) {
            EXPECT_EQ(buffered(c.input), c.buffered.empty() ? value : c.buffered);
        }
    }
}

// The same for a table written in place as a braced list.
template <typename T>
void expect_cases(const std::vector<Case>& cases, BufferedRead buffered = nullptr) {
    expect_cases<T>(std::span<const Case>(cases), buffered);
}

// Whether a table led by the value's outcome also reads each input from text.
enum class TextCheck { none, without_position };

// Led by the value's outcome: an empty `buffered` or `text` is `value`; the text read's message
// is compared without its position.
struct ValueCase {
    std::string input;
    std::string value;
    std::string buffered = {};
    std::string text = {};
};

template <typename T>
void expect_value_cases(std::span<const ValueCase> cases, TextCheck text_check,
                        BufferedRead buffered = carried_outcome<T>) {
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(value_outcome<T>(c.input), c.value);
        if (text_check == TextCheck::without_position) {
            EXPECT_EQ(without_position(text_outcome<T>(c.input)),
                      c.text.empty() ? c.value : c.text);
        }
        EXPECT_EQ(buffered(c.input), c.buffered.empty() ? c.value : c.buffered);
    }
}

// The input reads the same in all three settings (the text's message without its position).
template <typename T>
void expect_everywhere(std::string_view input, std::string_view expected, BufferedRead buffered) {
    SCOPED_TRACE(input);
    EXPECT_EQ(without_position(text_outcome<T>(input)), expected);
    EXPECT_EQ(value_outcome<T>(input), expected);
    EXPECT_EQ(buffered(input), expected);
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

// The document value printed compactly: every object's members in byte order.
template <typename T>
std::string document_text(const T& record) {
    auto document = json::to_document(record);
    return document ? json::to_compact_text(*document) : "write: " + document.error().message;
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

}  // namespace tandra::json::testing
