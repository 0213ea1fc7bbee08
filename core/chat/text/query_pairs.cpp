#include "chat/text/query_pairs.h"

#include "base/unicode.h"

namespace tandra::chat {

namespace {

int hex_digit(char c) {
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

}  // namespace

std::string decode_query_text(std::string_view text) {
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            bytes += ' ';
        } else if (c == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 &&
                   hex_digit(text[i + 2]) >= 0) {
            bytes += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
            i += 2;
        } else {
            bytes += c;
        }
    }
    std::string out;
    size_t pos = 0;
    while (const std::optional<char32_t> c = decode_utf8_at(bytes, pos)) {
        append_utf8(out, *c);
    }
    return out;
}

std::vector<QueryPair> query_pairs(std::string_view query) {
    std::vector<QueryPair> pairs;
    while (true) {
        const size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        if (!piece.empty()) {
            const size_t eq = piece.find('=');
            pairs.emplace_back(decode_query_text(piece.substr(0, eq)),
                               eq == std::string_view::npos
                                   ? std::string()
                                   : decode_query_text(piece.substr(eq + 1)));
        }
        if (amp == std::string_view::npos) {
            return pairs;
        }
        query.remove_prefix(amp + 1);
    }
}

std::optional<std::string> nonempty_or_absent(std::optional<std::string> text) {
    if (text && text->empty()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace tandra::chat
