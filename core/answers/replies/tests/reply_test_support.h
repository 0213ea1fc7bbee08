#pragma once
// Parsing and printing for the reply tests: inputs written as JSON text, outcomes compared as the
// compact text the front end would receive.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "json/text_reader.h"
#include "json/value.h"
#include "json/write.h"

namespace tandra::testing {

inline json::Value parsed(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? std::move(*value) : json::Value();
}

inline std::string compact(const json::Value& value) { return json::to_compact_text(value); }

// "ok " and the compact text of what was read written back, or the read's message.
template <typename Read, typename Write>
std::string read_outcome(const Read& read, Write write) {
    if (!read) {
        return read.error().text();
    }
    return "ok " + compact(write(*read));
}

}  // namespace tandra::testing
