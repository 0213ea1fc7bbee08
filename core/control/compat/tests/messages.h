#pragma once
// Messages as the tests write and compare them: parsed from JSON text, and an answer as text
// ("close CODE REASON", or the reply's compact JSON).

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/uuid.h"
#include "control/compat/session.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::control::compat {

inline json::Value parsed(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value) << text;
    return value ? std::move(*value) : json::Value();
}

inline std::string text_of(const Answer& answer) {
    if (const Close* close = std::get_if<Close>(&answer)) {
        return "close " + std::to_string(close->code) + " " + close->reason;
    }
    return json::to_compact_text(std::get<json::Value>(answer));
}

// The id whose last byte is `n`, and its text.
inline Uuid id_of(uint8_t n) {
    Uuid id;
    id.bytes[15] = n;
    return id;
}

inline std::string uuid(uint8_t n) {
    return uuid_text(id_of(n));
}

}  // namespace tandra::control::compat
