#include "base/uuid.h"

#include "base/hex.h"

#include <algorithm>

namespace tandra {

namespace {

bool has_urn_prefix(std::string_view text) {
    static constexpr std::string_view prefix = "urn:uuid:";
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

// Reads 32 hexadecimal digits, skipping the hyphens at the given offsets (none for the bare form).
std::optional<Uuid> read_digits(std::string_view text, std::span<const size_t> hyphens) {
    Uuid id;
    size_t next_hyphen = 0;
    int nibble = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (next_hyphen < hyphens.size() && i == hyphens[next_hyphen]) {
            if (text[i] != '-') {
                return std::nullopt;
            }
            ++next_hyphen;
            continue;
        }
        const int v = hex_digit_value(text[i]);
        if (v < 0 || nibble >= 32) {
            return std::nullopt;
        }
        uint8_t& byte = id.bytes[static_cast<size_t>(nibble / 2)];
        byte = static_cast<uint8_t>(nibble % 2 == 0 ? v << 4 : byte | v);
        ++nibble;
    }
    if (nibble != 32) {
        return std::nullopt;
    }
    return id;
}

size_t utf8_sequence_length(std::string_view text, size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t length = c < 0x80 ? 1 : c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : 2;
    return std::min(length, text.size() - i);
}

bool is_utf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xc2 && c <= 0xdf) {
            length = 2;
            cp = c & 0x1f;
        } else if (c >= 0xe0 && c <= 0xef) {
            length = 3;
            cp = c & 0x0f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            length = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xc0) != 0x80) {
                return false;
            }
            cp = cp << 6 | (d & 0x3f);
        }
        const uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (cp < smallest || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
            return false;
        }
        i += length;
    }
    return true;
}

// Why a text is not a UUID: the first stray character, else the number of groups, else the first
// group of the wrong length, else the length of a bare form.
std::string failure_reason(std::string_view text) {
    if (!is_utf8(text)) {
        return "non-UTF8 input";
    }
    std::string_view body = text;
    size_t offset = 0;
    bool bare = true;
    if (text.size() >= 2 && text.front() == '{' && text.back() == '}') {
        body = text.substr(1, text.size() - 2);
        offset = 1;
        bare = false;
    } else if (has_urn_prefix(text)) {
        body = text.substr(9);
        offset = 9;
        bare = false;
    }

    size_t hyphen_count = 0;
    size_t group_ends[4] = {};
    for (size_t i = 0; i < body.size();) {
        const size_t length = utf8_sequence_length(body, i);
        const char c = body[i];
        if (length > 1 || (c != '-' && hex_digit_value(c) < 0)) {
            return "invalid character: found `" + std::string(body.substr(i, length)) + "` at " +
                   std::to_string(i + offset + 1);
        }
        if (c == '-') {
            if (hyphen_count < 4) {
                group_ends[hyphen_count] = i;
            }
            ++hyphen_count;
        }
        i += length;
    }

    if (hyphen_count == 0 && bare) {
        return "invalid length: found " + std::to_string(text.size());
    }
    if (hyphen_count != 4) {
        return "invalid group count: expected 5, found " + std::to_string(hyphen_count + 1);
    }
    static constexpr size_t group_starts[5] = {0, 9, 14, 19, 24};
    static constexpr size_t group_lengths[5] = {8, 4, 4, 4, 12};
    for (size_t g = 0; g < 4; ++g) {
        if (group_ends[g] != group_starts[g + 1] - 1) {
            return "invalid group length in group " + std::to_string(g + 1) + ": expected " +
                   std::to_string(group_lengths[g]) + ", found " +
                   std::to_string(group_ends[g] - group_starts[g]);
        }
    }
    if (body.size() != 36) {
        return "invalid group length in group 5: expected 12, found " +
               std::to_string(body.size() - group_starts[4]);
    }
    return "failed to parse a UUID";
}

}  // namespace

bool Uuid::is_nil() const {
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

std::optional<Uuid> parse_uuid_opt(std::string_view text) {
    static constexpr size_t hyphens[] = {8, 13, 18, 23};
    switch (text.size()) {
        case 32:
            return read_digits(text, {});
        case 36:
            return read_digits(text, hyphens);
        case 38:
            if (text.front() != '{' || text.back() != '}') {
                return std::nullopt;
            }
            return read_digits(text.substr(1, 36), hyphens);
        case 45:
            if (!has_urn_prefix(text)) {
                return std::nullopt;
            }
            return read_digits(text.substr(9), hyphens);
        default:
            return std::nullopt;
    }
}

std::expected<Uuid, Error> parse_uuid(std::string_view text) {
    if (std::optional<Uuid> id = parse_uuid_opt(text)) {
        return *id;
    }
    return fail("UUID parsing failed: " + failure_reason(text));
}

std::expected<Uuid, Error> uuid_from_bytes(std::span<const uint8_t> bytes) {
    if (bytes.size() != 16) {
        return fail("UUID parsing failed: invalid length: expected 16 bytes, found " +
                    std::to_string(bytes.size()));
    }
    Uuid id;
    std::copy(bytes.begin(), bytes.end(), id.bytes.begin());
    return id;
}

void append_uuid(std::string& out, const Uuid& id) {
    static constexpr char digits[] = "0123456789abcdef";
    char text[36];
    size_t o = 0;
    for (size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text[o++] = '-';
        }
        text[o++] = digits[id.bytes[i] >> 4];
        text[o++] = digits[id.bytes[i] & 0xf];
    }
    out.append(text, sizeof text);
}

std::string uuid_text(const Uuid& id) {
    std::string out;
    out.reserve(36);
    append_uuid(out, id);
    return out;
}

}  // namespace tandra
