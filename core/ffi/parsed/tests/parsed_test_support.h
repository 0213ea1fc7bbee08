#pragma once
// The parsed-record tests give their inputs as JSON text and compare outcomes as text: "ok " and
// the record written back (members in declaration order), or the reader's whole message.

#include <gtest/gtest.h>

#include <expected>
#include <string>
#include <string_view>

#include "json/read_error.h"
#include "json/record_io.h"
#include "json/text_reader.h"
#include "json/value.h"

namespace tandra::testing {

inline json::Value parsed(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? std::move(*value) : json::Value();
}

template <typename T>
std::string outcome(const std::expected<T, json::ReadError>& read) {
    if (!read) {
        return read.error().text();
    }
    auto written = json::to_compact(*read);
    return written ? "ok " + *written : "unwritable: " + written.error().message;
}

template <typename T>
std::expected<T, json::ReadError> read_value_as(const json::Value& value) {
    return json::read_value<T>(value);
}

template <typename T>
std::expected<T, json::ReadError> read_text_as(std::string_view text) {
    return json::read_text<T>(text);
}

struct Case {
    std::string text;
    std::string outcome;
};

// Every case read from its parsed text by `read`.
template <typename Read>
void expect_value_reads(Read read, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(read(parsed(c.text))), c.outcome) << c.text;
    }
}

// Every case read from its text as it stands by `read`.
template <typename Read>
void expect_text_reads(Read read, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(read(c.text)), c.outcome) << c.text;
    }
}

}  // namespace tandra::testing
