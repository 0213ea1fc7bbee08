#include "chat/readers/chat_readers.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/unicode.h"
#include "chat/lists/platform_records.h"
#include "chat/text/chat_time.h"
#include "json/write.h"

namespace tandra::chat {

std::optional<int64_t> parse_chat_time(std::string_view text) {
    text = trim_white_space(text);
    const size_t t = text.find('T');
    if (t == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view date = text.substr(0, t);
    std::string_view time = text.substr(t + 1);
    int64_t offset_minutes = 0;
    if (!time.empty() && (time.back() == 'Z' || time.back() == 'z')) {
        time.remove_suffix(1);
    } else if (const size_t sign = time.find_last_of("+-"); sign != std::string_view::npos) {
        std::string digits;
        for (const char c : time.substr(sign + 1)) {
            if (c >= '0' && c <= '9') {
                digits.push_back(c);
            }
        }
        if (digits.size() != 4) {
            return std::nullopt;
        }
        offset_minutes = ((digits[0] - '0') * 10 + (digits[1] - '0')) * 60 +
                         (digits[2] - '0') * 10 + (digits[3] - '0');
        if (time[sign] == '-') {
            offset_minutes = -offset_minutes;
        }
        time = time.substr(0, sign);
    }
    // The zone is read: what is left is taken as UTC.
    const std::optional<int64_t> utc =
        parse_date_time_ms(std::string(date) + "T" + std::string(time) + "Z");
    if (!utc) {
        return std::nullopt;
    }
    return *utc - offset_minutes * 60000;
}

std::string json_id_text(const json::Value* value) {
    if (value == nullptr) {
        return {};
    }
    if (const std::string* text = value->if_string()) {
        return *text;
    }
    if (value->is_number()) {
        return json::to_compact_text(*value);
    }
    return {};
}

const uint64_t* json_whole_number(const json::Value* value) {
    return value != nullptr ? std::get_if<uint64_t>(&value->data) : nullptr;
}

std::optional<std::string> json_string_member(const json::Value& value, std::string_view name) {
    return nonempty_text_member(value, name);
}

std::optional<uint64_t> unsigned_field(const json::Value& object, std::string_view key) {
    const json::Value* member = object.find(key);
    if (member == nullptr) {
        return std::nullopt;
    }
    if (const auto* whole = std::get_if<uint64_t>(&member->data)) {
        return *whole;
    }
    if (std::holds_alternative<int64_t>(member->data)) {
        return 0;  // only negative integers are held as signed
    }
    if (const auto* real = std::get_if<double>(&member->data)) {
        if (std::isnan(*real) || *real <= 0) {
            return 0;
        }
        if (*real >= 18446744073709551616.0) {
            return std::numeric_limits<uint64_t>::max();
        }
        return static_cast<uint64_t>(*real);
    }
    if (const std::string* text = member->if_string()) {
        std::string_view digits = *text;
        if (digits.starts_with('+')) {
            digits.remove_prefix(1);
        }
        uint64_t value = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
            return std::nullopt;
        }
        return value;
    }
    return std::nullopt;
}

bool flag_field(const json::Value& object, std::string_view key) {
    const json::Value* member = object.find(key);
    if (member == nullptr) {
        return false;
    }
    if (const bool* flag = member->if_bool()) {
        return *flag;
    }
    const std::string* text = member->if_string();
    return text != nullptr && *text == "true";
}

std::optional<std::string> kick_error_detail(const json::Value& value) {
    for (const char* name : {"error_description", "error", "message"}) {
        if (auto text = json_string_member(value, name)) {
            return text;
        }
    }
    return std::nullopt;
}

}  // namespace tandra::chat
