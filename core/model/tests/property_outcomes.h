#pragma once
// What a JSON text reads as in each setting a property record is read in: from text, from a
// parsed document, and from the buffered body of a tagged enumeration (an edit command's).

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "json/json.h"

namespace tandra::property_outcomes {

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

// "ok " and the compact text written back, or the read's message.
template <typename T, typename Read>
std::string outcome(Read&& read) {
    if (!read) {
        return read.error().text();
    }
    auto written = json::to_compact(*read);
    return written ? "ok " + *written : "write: " + written.error().message;
}

template <typename T>
std::string from_text(std::string_view text) {
    return outcome<T>(json::read_text<T>(text));
}

template <typename T>
std::string from_value(std::string_view text) {
    auto parsed = json::parse_json_value(text);
    if (!parsed) {
        return "parse: " + parsed.error().text();
    }
    return outcome<T>(json::read_value<T>(*parsed));
}

template <typename T>
std::string from_buffered(std::string_view text) {
    auto parsed = json::parse_json_value(R"({"cmd":"set","value":)" + std::string(text) + "}");
    if (!parsed) {
        return "parse: " + parsed.error().text();
    }
    auto read = json::read_value<Command<T>>(*parsed);
    if (!read) {
        return read.error().text();
    }
    auto written = json::to_compact(std::get<0>(*read).value);
    return written ? "ok " + *written : "write: " + written.error().message;
}

inline std::string without_position(std::string_view text) {
    const size_t at = text.rfind(" at line ");
    return std::string(at == std::string_view::npos ? text : text.substr(0, at));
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

// Compact text reads back equal, and so does the document value.
template <typename T>
void expect_round_trip(const T& v) {
    auto text = json::to_compact(v);
    ASSERT_TRUE(text.has_value());
    auto from_text = json::read_text<T>(*text);
    ASSERT_TRUE(from_text.has_value()) << *text << ": " << from_text.error().text();
    EXPECT_EQ(*from_text, v) << *text;

    auto doc = json::to_document(v);
    ASSERT_TRUE(doc.has_value());
    auto from_doc = json::read_value<T>(*doc);
    ASSERT_TRUE(from_doc.has_value()) << *text << ": " << from_doc.error().text();
    EXPECT_EQ(*from_doc, v) << *text;
}

// The document value printed compactly: every object's members in byte order.
template <typename T>
std::string document_text(const T& v) {
    auto doc = json::to_document(v);
    return doc ? json::to_compact_text(*doc) : "write: " + doc.error().message;
}

}  // namespace tandra::property_outcomes
