#include "json/uuid_refusal.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/hex.h"
#include "base/unicode.h"

namespace tandra::json {

namespace {

constexpr std::string_view urn_prefix = "urn:uuid:";

bool has_urn_prefix(std::string_view text) {
    if (text.size() < urn_prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < urn_prefix.size(); ++i) {
        const char c = text[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != urn_prefix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string uuid_refusal_from_zero(std::string_view text) {
    if (text.empty() || text.size() > 45) {
        return "invalid length: found " + std::to_string(text.size());
    }
    // What is examined, and where its first character stands in the positions given back.
    std::string_view body = text;
    size_t offset = 0;
    bool framed = false;
    const bool braced = text.size() >= 2 && text.front() == '{' && text.back() == '}';
    if (text.size() == 38 && braced) {
        body = text.substr(1, 36);
        framed = true;
    } else if (text.size() == 45 && has_urn_prefix(text)) {
        body = text.substr(urn_prefix.size());
        framed = true;
    } else if (braced) {
        body = text.substr(1, text.size() - 2);
        offset = 1;
        framed = true;
    } else if (text.size() > 8 && has_urn_prefix(text)) {
        body = text.substr(urn_prefix.size());
        offset = urn_prefix.size();
        framed = true;
    }

    size_t hyphens = 0;
    size_t hyphen_at[4] = {};
    for (size_t i = 0; i < body.size();) {
        const size_t start = i;
        const char c = body[i];
        if (c == '-' || hex_digit_value(c) >= 0) {
            if (c == '-') {
                if (hyphens < 4) {
                    hyphen_at[hyphens] = i;
                }
                ++hyphens;
            }
            ++i;
            continue;
        }
        const std::optional<char32_t> decoded = decode_utf8_at(body, i);
        if (!decoded || i == start) {
            i = start + 1;
        }
        return "invalid character: found `" + std::string(body.substr(start, i - start)) + "` at " +
               std::to_string(start + offset);
    }

    if (hyphens == 0 && !framed) {
        return "invalid length: found " + std::to_string(text.size());
    }
    if (hyphens != 4) {
        return "invalid group count: expected 5, found " + std::to_string(hyphens + 1);
    }
    static constexpr size_t closing[4] = {8, 13, 18, 23};
    static constexpr size_t lengths[4] = {8, 4, 4, 4};
    size_t group_start = 0;
    for (size_t g = 0; g < 4; ++g) {
        if (hyphen_at[g] != closing[g]) {
            return "invalid group length in group " + std::to_string(g) + ": expected " +
                   std::to_string(lengths[g]) + ", found " +
                   std::to_string(hyphen_at[g] - group_start);
        }
        group_start = hyphen_at[g] + 1;
    }
    // Every hyphen stands right, so the last group is the wrong one; the count is the whole
    // text's, frame and prefix included.
    if (text.size() - 24 != 12) {
        return "invalid group length in group 4: expected 12, found " +
               std::to_string(text.size() - 24);
    }
    return "failed to parse a UUID";
}

}  // namespace tandra::json
