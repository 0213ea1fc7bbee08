#include "services/orbisk/token_expiry.h"

#include <cstdlib>
#include <limits>

#include "json/text_reader.h"

namespace tandra::orbisk {
namespace {

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}

std::optional<std::string> decode_base64(std::string_view text) {
    std::string out;
    uint32_t bits = 0;
    int held = 0;
    for (const char c : text) {
        if (c == '=') {
            break;
        }
        const int value = sextet(c);
        if (value < 0) {
            return std::nullopt;
        }
        bits = (bits << 6) | static_cast<uint32_t>(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            out.push_back(static_cast<char>((bits >> held) & 0xFF));
        }
    }
    return out;
}

std::string amount(int64_t seconds) {
    if (seconds < 60) {
        return std::to_string(seconds) + "s";
    }
    if (seconds < 3600) {
        return std::to_string(seconds / 60) + "m";
    }
    return std::to_string(seconds / 3600) + "h" + std::to_string(seconds % 3600 / 60) + "m";
}

}  // namespace

std::optional<int64_t> access_token_expiry(std::string_view token) {
    const size_t first = token.find('.');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view payload = token.substr(first + 1);
    payload = payload.substr(0, payload.find('.'));
    const std::optional<std::string> decoded = decode_base64(payload);
    if (!decoded) {
        return std::nullopt;
    }
    const auto value = json::parse_json_value(*decoded);
    if (!value || !value->is_object()) {
        return std::nullopt;
    }
    const json::Value* exp = value->find("exp");
    if (exp == nullptr) {
        return std::nullopt;
    }
    if (const auto* negative = std::get_if<int64_t>(&exp->data)) {
        return *negative;
    }
    if (const auto* positive = std::get_if<uint64_t>(&exp->data);
        positive != nullptr &&
        *positive <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        return static_cast<int64_t>(*positive);
    }
    return std::nullopt;
}

std::string describe_expiry(int64_t expires_at, int64_t now) {
    const int64_t left = expires_at - now;
    if (left >= 0) {
        return "expires in " + amount(left);
    }
    return "expired " + amount(-left) + " ago";
}

}  // namespace tandra::orbisk
