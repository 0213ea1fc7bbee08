#pragma once
// JSON text read for a test; a text that isn't JSON fails the test and reads as null.

#include <gtest/gtest.h>

#include <string_view>

#include "json/text_reader.h"

namespace tandra::meld::testing_support {

inline json::Value meld_json(std::string_view text) {
    std::expected<json::Value, json::ReadError> value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? *value : json::Value();
}

}  // namespace tandra::meld::testing_support
