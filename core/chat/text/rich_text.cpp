#include "chat/text/rich_text.h"

#include "base/unicode.h"

namespace tandra::chat {

namespace {

using Chars = std::u32string;

Chars chars_of(std::string_view text) {
    Chars out;
    size_t pos = 0;
    while (const std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        out.push_back(*c);
    }
    return out;
}

std::string utf8_of(const Chars& chars, size_t begin, size_t end) {
    std::string out;
    for (size_t i = begin; i < end; ++i) {
        append_utf8(out, chars[i]);
    }
    return out;
}

bool space(char32_t c) {
    return is_white_space(c) || c == U'\uFEFF';
}

bool line_break(char32_t c) {
    return c == U'\n' || c == U'\r' || c == U'\u2028' || c == U'\u2029';
}

bool link_end(char32_t c) {
    return space(c) || c == U'"' || c == U'\'' || c == U')' || c == U'<' || c == U'>' || c == U']';
}

bool reads(const Chars& chars, size_t at, std::u32string_view word) {
    return chars.size() - at >= word.size() &&
           Chars::traits_type::compare(chars.data() + at, word.data(), word.size()) == 0;
}

// Italic spans of one piece [begin, end). An opener is a "*" before a character that is neither
// white space nor "*" (and not itself right after a "*": the halves of a "**" that did not make
// bold stay as typed); only the first "*" after that character can close it.
void italic_pass(const Chars& c, size_t begin, size_t end, bool bold,
                 std::vector<EmphasisSpan>& out) {
    size_t start = begin;
    size_t i = begin;
    while (i < end) {
        const bool opener = c[i] == U'*' && i + 1 < end && !space(c[i + 1]) && c[i + 1] != U'*' &&
                            !(i > begin && c[i - 1] == U'*');
        if (!opener) {
            ++i;
            continue;
        }
        size_t close = i + 2;
        while (close < end && c[close] != U'*') {
            ++close;
        }
        if (close >= end || space(c[close - 1])) {
            ++i;
            continue;
        }
        if (i > start) {
            out.push_back({utf8_of(c, start, i), bold, false});
        }
        out.push_back({utf8_of(c, i + 1, close), bold, true});
        start = close + 1;
        i = start;
    }
    if (end > start) {
        out.push_back({utf8_of(c, start, end), bold, false});
    }
}

// The end of the bold content opened by "**" at j, or nothing.
std::optional<size_t> bold_content_end(const Chars& c, size_t j) {
    const size_t n = c.size();
    for (size_t k = j + 2; k + 2 < n; ++k) {
        if (line_break(c[k])) {
            return std::nullopt;
        }
        const bool closer = c[k + 1] == U'*' && c[k + 2] == U'*' && !space(c[k]) &&
                            !(k + 3 < n && c[k + 3] == U'*');
        if (closer) {
            return k + 1;
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<EmphasisSpan> parse_emphasis(std::string_view text) {
    std::vector<EmphasisSpan> spans;
    if (text.empty()) {
        return spans;
    }
    if (text.find('*') == std::string_view::npos) {
        spans.push_back({std::string(text), false, false});
        return spans;
    }
    const Chars c = chars_of(text);
    const size_t n = c.size();
    size_t start = 0;
    size_t j = 0;
    while (j < n) {
        const bool opener = c[j] == U'*' && j + 1 < n && c[j + 1] == U'*' && j + 4 < n &&
                            !space(c[j + 2]) && !line_break(c[j + 2]);
        const std::optional<size_t> content_end = opener ? bold_content_end(c, j) : std::nullopt;
        if (!content_end) {
            ++j;
            continue;
        }
        if (j > start) {
            italic_pass(c, start, j, false, spans);
        }
        italic_pass(c, j + 2, *content_end, true, spans);
        start = *content_end + 2;
        j = start;
    }
    if (n > start) {
        italic_pass(c, start, n, false, spans);
    }
    return spans;
}

void emphasis_parts(std::string_view text, std::vector<ChatPart>& out) {
    for (EmphasisSpan& span : parse_emphasis(text)) {
        if (!span.bold && !span.italic) {
            out.emplace_back(chat_parts::Text{std::move(span.text)});
        } else {
            out.emplace_back(chat_parts::Styled{std::move(span.text), span.bold, span.italic});
        }
    }
}

std::vector<ChatPart> rich_text_parts(const std::vector<ChatPart>& parts) {
    std::vector<ChatPart> out;
    for (const ChatPart& part : parts) {
        const auto* text = std::get_if<chat_parts::Text>(&part);
        if (!text) {
            out.push_back(part);
            continue;
        }
        const Chars c = chars_of(text->text);
        size_t plain = 0;
        size_t i = 0;
        while (i < c.size()) {
            size_t body = 0;
            if (reads(c, i, U"https://")) {
                body = i + 8;
            } else if (reads(c, i, U"http://")) {
                body = i + 7;
            } else {
                ++i;
                continue;
            }
            size_t end = body;
            while (end < c.size() && !link_end(c[end])) {
                ++end;
            }
            if (end == body) {
                ++i;
                continue;
            }
            emphasis_parts(utf8_of(c, plain, i), out);
            out.emplace_back(chat_parts::Link{utf8_of(c, i, end)});
            plain = end;
            i = end;
        }
        emphasis_parts(utf8_of(c, plain, c.size()), out);
    }
    return out;
}

}  // namespace tandra::chat
