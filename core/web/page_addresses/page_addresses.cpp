#include "web/page_addresses/page_addresses.h"

#include <array>

namespace tandra::web {
namespace {

// The length of the UTF-8 sequence at `at` when it encodes a White_Space code point, else 0.
size_t white_space_at(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const size_t left = text.size() - at;
    const unsigned char first = byte(0);
    if (first == ' ' || (first >= 0x09 && first <= 0x0D)) {
        return 1;
    }
    if (first == 0xC2 && left >= 2 && (byte(1) == 0x85 || byte(1) == 0xA0)) {
        return 2;
    }
    if (left >= 3) {
        const uint32_t cp = (uint32_t{first} << 16) | (uint32_t{byte(1)} << 8) | byte(2);
        // U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
        if (cp == 0xE19A80 || (cp >= 0xE28080 && cp <= 0xE2808A) || cp == 0xE280A8 ||
            cp == 0xE280A9 || cp == 0xE280AF || cp == 0xE2819F || cp == 0xE38080) {
            return 3;
        }
    }
    return 0;
}

// The length of a White_Space sequence ending right before `end`, else 0.
size_t white_space_before(std::string_view text, size_t end) {
    for (size_t length = 1; length <= 3 && length <= end; ++length) {
        if (white_space_at(text, end - length) == length) {
            return length;
        }
    }
    return 0;
}

std::string_view trim_white_space(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size()) {
        const size_t length = white_space_at(text, begin);
        if (length == 0) {
            break;
        }
        begin += length;
    }
    size_t end = text.size();
    while (end > begin) {
        const size_t length = white_space_before(text, end);
        if (length == 0) {
            break;
        }
        end -= length;
    }
    return text.substr(begin, end - begin);
}

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

constexpr std::string_view hex_digits = "0123456789ABCDEF";

int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Bytes as UTF-8, each invalid sequence replaced by U+FFFD.
std::string valid_utf8(std::string_view bytes) {
    std::string out;
    size_t i = 0;
    const auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < bytes.size()) {
        const unsigned char c = at(i);
        size_t length = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3
                                     : (c >= 0xF0 && c <= 0xF4)   ? 4
                                                                  : 0;
        bool good = length > 0 && i + length <= bytes.size();
        for (size_t k = 1; good && k < length; ++k) {
            good = (at(i + k) & 0xC0) == 0x80;
        }
        if (good && length == 3) {
            const unsigned char second = at(i + 1);
            good = !(c == 0xE0 && second < 0xA0) && !(c == 0xED && second >= 0xA0);
        }
        if (good && length == 4) {
            const unsigned char second = at(i + 1);
            good = !(c == 0xF0 && second < 0x90) && !(c == 0xF4 && second >= 0x90);
        }
        if (good) {
            out.append(bytes.substr(i, length));
            i += length;
        } else {
            out.append("\xEF\xBF\xBD");
            ++i;
        }
    }
    return out;
}

}  // namespace

std::string normalize_page_address(std::string_view text) {
    const std::string_view trimmed = trim_white_space(text);
    const bool local = trimmed.size() > 2 &&
                       (trimmed[1] == ':' || trimmed[0] == '/' || trimmed.starts_with("\\\\")) &&
                       trimmed.find("://") == std::string_view::npos;
    if (!local) {
        return std::string(trimmed);
    }
    const bool drive = trimmed[1] == ':';
    std::string path(trimmed);
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    if (!path.starts_with('/')) {
        path.insert(path.begin(), '/');
    }
    std::string address = "file://";
    for (size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        // The drive's colon sits right after the slash put in front of "C:".
        if (unreserved(c) || c == '/' || (drive && i == 2 && c == ':')) {
            address.push_back(static_cast<char>(c));
        } else {
            address.push_back('%');
            address.push_back(hex_digits[c >> 4]);
            address.push_back(hex_digits[c & 0xF]);
        }
    }
    return address;
}

std::optional<LocalFileMapping> local_file_mapping(std::string_view address) {
    constexpr std::string_view scheme = "file://";
    if (address.size() < scheme.size() || !address.starts_with(scheme)) {
        return std::nullopt;
    }
    std::string_view rest = address.substr(scheme.size());
    if (rest.empty()) {
        return std::nullopt;
    }
    if (rest.size() >= 9 && rest.starts_with("localhost")) {
        rest.remove_prefix(9);
        if (rest.empty()) {
            return std::nullopt;
        }
    }
    if (!rest.starts_with('/')) {
        return std::nullopt;
    }
    rest.remove_prefix(1);
    const size_t tail_at = rest.find_first_of("?#");
    const std::string_view path = rest.substr(0, tail_at);
    const std::string_view tail = tail_at == std::string_view::npos ? std::string_view{}
                                                                    : rest.substr(tail_at);
    const size_t last_slash = path.rfind('/');
    if (last_slash == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view dir = path.substr(0, last_slash);
    const std::string_view name = path.substr(last_slash + 1);
    if (name.empty()) {
        return std::nullopt;
    }
    std::string decoded;
    for (size_t i = 0; i < dir.size(); ++i) {
        if (dir[i] == '%' && i + 2 < dir.size() && hex_value(dir[i + 1]) >= 0 && hex_value(dir[i + 2]) >= 0) {
            decoded.push_back(static_cast<char>(hex_value(dir[i + 1]) * 16 + hex_value(dir[i + 2])));
            i += 2;
        } else {
            decoded.push_back(dir[i]);
        }
    }
    decoded = valid_utf8(decoded);
    LocalFileMapping mapping;
    mapping.folder = decoded.size() >= 2 && decoded[1] == ':' ? decoded : "/" + decoded;
    mapping.relative = std::string(name) + std::string(tail);
    return mapping;
}

std::string style_injection_script(std::string_view css) {
    std::string literal = "\"";
    for (const char ch : css) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\n': literal += "\\n"; break;
            case '\r': literal += "\\r"; break;
            case '"': literal += "\\\""; break;
            case '\\': literal += "\\\\"; break;
            case '<': literal += "\\u003c"; break;
            default:
                if (c < 32) {
                    literal += "\\u00";
                    literal.push_back("0123456789abcdef"[c >> 4]);
                    literal.push_back("0123456789abcdef"[c & 0xF]);
                } else {
                    literal.push_back(ch);
                }
        }
    }
    literal += "\"";
    return "(function(){const s=document.createElement('style');s.textContent=" + literal +
           ";const put=function(){const at=document.head||document.documentElement;if(at)at."
           "appendChild(s);};put();if(document.readyState==='loading')document.addEventListener("
           "'DOMContentLoaded',put);if(document.readyState!=='complete')window.addEventListener("
           "'load',put);})();";
}

namespace {
constexpr std::string_view base64_alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string base64_encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = (uint32_t{static_cast<unsigned char>(bytes[i])} << 16) |
                           (uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) {
            out.push_back(base64_alphabet[(v >> shift) & 63]);
        }
    }
    const size_t left = bytes.size() - i;
    if (left > 0) {
        uint32_t v = uint32_t{static_cast<unsigned char>(bytes[i])} << 16;
        if (left == 2) {
            v |= uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8;
        }
        out.push_back(base64_alphabet[(v >> 18) & 63]);
        out.push_back(base64_alphabet[(v >> 12) & 63]);
        out.push_back(left == 2 ? base64_alphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t v = 0;
        int padding = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            uint32_t digit = 0;
            if (c == '=') {
                // Padding only in the last group's last two places, and nothing after it.
                if (i + 4 != text.size() || k < 2 || (k == 2 && text[i + 3] != '=')) {
                    return std::nullopt;
                }
                ++padding;
            } else {
                const size_t at = base64_alphabet.find(c);
                if (at == std::string_view::npos || padding > 0) {
                    return std::nullopt;
                }
                digit = static_cast<uint32_t>(at);
            }
            v = (v << 6) | digit;
        }
        out.push_back(static_cast<char>((v >> 16) & 0xFF));
        if (padding < 2) {
            out.push_back(static_cast<char>((v >> 8) & 0xFF));
        }
        if (padding < 1) {
            out.push_back(static_cast<char>(v & 0xFF));
        }
    }
    return out;
}

std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(ch);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 32 || c == 0x7F) {
            out += "\\u00";
            out.push_back("0123456789abcdef"[c >> 4]);
            out.push_back("0123456789abcdef"[c & 0xF]);
        } else {
            out.push_back(ch);
        }
    }
    out.push_back('"');
    return out;
}

}  // namespace tandra::web
