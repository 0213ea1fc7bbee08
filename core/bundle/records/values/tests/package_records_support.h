#pragma once
// The package record tables: inputs as JSON text, parsed into a value tree and read under the
// package rules; outcomes "ok " and the record written back compactly, or the read's message.

#include <initializer_list>
#include <string>

#include "bundle/records/values/bundle_reading.h"
#include "json/testing/record_test_support.h"

namespace tandra::bundle::testing {

template <typename T>
void expect_package_reads(std::initializer_list<json::testing::ReadCase> cases) {
    json::testing::expect_value_reads(read_record<T>, cases);
}

// The package text of the record (members sorted at every level) without its layout.
template <typename T>
std::string package_text(const T& record) {
    return json::testing::document_text(record);
}

// The record read from its text under the package rules; the test fails when it does not read.
template <typename T>
T package_record(std::string_view text) {
    auto read = read_record<T>(json::testing::parsed(text));
    EXPECT_TRUE(read.has_value()) << text << ": " << (read ? "" : read.error().text());
    return read ? std::move(*read) : T{};
}

// Written as a package document, parsed and read back: equal.
template <typename T>
void expect_package_round_trip(const T& record) {
    auto text = write_document_text(record);
    ASSERT_TRUE(text) << text.error().message;
    auto value = parse_document(*text);
    ASSERT_TRUE(value) << value.error().text();
    auto back = read_record<T>(*value);
    ASSERT_TRUE(back) << back.error().text() << "\n" << *text;
    EXPECT_TRUE(*back == record) << *text;
}

// What the text reads as: "ok " and the record written back, or the read's message.
template <typename T>
std::string package_outcome(std::string_view text) {
    return json::testing::outcome(read_record<T>(json::testing::parsed(text)));
}

// An id for the tables.
inline const std::string sample_id = "67e55044-10b1-426f-9247-bb680e5fe0c8";

// The outcome is a record read.
inline bool reads(const std::string& outcome) {
    return outcome.rfind("ok ", 0) == 0;
}

// Both texts read, as the same record.
template <typename T>
void expect_same_record(std::string_view a, std::string_view b) {
    auto first = read_record<T>(json::testing::parsed(a));
    auto second = read_record<T>(json::testing::parsed(b));
    ASSERT_TRUE(first) << a << ": " << first.error().text();
    ASSERT_TRUE(second) << b << ": " << second.error().text();
    EXPECT_TRUE(*first == *second) << a << " and " << b;
}

}  // namespace tandra::bundle::testing
