#include "audio/application/launcher/desktop_entry.h"

#include "base/unicode.h"

namespace tandra::audio {

namespace {

// One character of a text: its code point (or the lone byte when the text is not UTF-8 there)
// and its bytes.
struct Character {
    char32_t code = 0;
    std::string_view bytes;
};

std::vector<Character> characters(std::string_view text) {
    std::vector<Character> out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        std::optional<char32_t> code = decode_utf8_at(text, pos);
        if (!code || pos <= start) {
            pos = start + 1;
            out.push_back({static_cast<unsigned char>(text[start]), text.substr(start, 1)});
            continue;
        }
        out.push_back({*code, text.substr(start, pos - start)});
    }
    return out;
}

bool has_white_space(std::string_view text) {
    for (const Character& c : characters(text)) {
        if (is_white_space(c.code)) {
            return true;
        }
    }
    return false;
}

std::string unescape(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[++i];
        switch (next) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 's':
                out += ' ';
                break;
            default:
                out += next;  // a byte of a longer character is copied on as it comes
        }
    }
    return out;
}

}  // namespace

DesktopEntryKeys desktop_entry_keys(std::string_view text) {
    DesktopEntryKeys keys;
    bool in_entry = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        line = trim_white_space(line);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            in_entry = line.substr(1, line.size() - 2) == "Desktop Entry";
            continue;
        }
        if (!in_entry) {
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        std::string key(trim_white_space(line.substr(0, equals)));
        if (keys.contains(key)) {
            continue;
        }
        keys.emplace(std::move(key), unescape(trim_white_space(line.substr(equals + 1))));
    }
    return keys;
}

std::vector<std::string> split_exec(std::string_view value) {
    std::vector<std::string> tokens;
    std::string token;
    bool quoted = false;
    bool started = false;
    const std::vector<Character> chars = characters(value);
    for (size_t i = 0; i < chars.size(); ++i) {
        const Character& c = chars[i];
        if (c.code == '"') {
            quoted = !quoted;
            started = true;
        } else if (quoted && c.code == '\\') {
            if (i + 1 < chars.size()) {
                token += chars[++i].bytes;
            }
        } else if (!quoted && is_white_space(c.code)) {
            if (started) {
                tokens.push_back(std::move(token));
                token.clear();
            }
            started = false;
        } else {
            token += c.bytes;
            started = true;
        }
    }
    if (started) {
        tokens.push_back(std::move(token));
    }
    return tokens;
}

std::vector<std::string> drop_field_codes(std::vector<std::string> tokens) {
    std::vector<std::string> kept;
    for (std::string& token : tokens) {
        if (token.size() == 2 && token[0] == '%') {
            if (token[1] == '%') {
                kept.emplace_back("%");
            }
            continue;
        }
        kept.push_back(std::move(token));
    }
    return kept;
}

std::vector<std::string> split_shell_words(std::string_view token) {
    enum class Quote { None, Single, Double };
    std::vector<std::string> words;
    std::string word;
    Quote quote = Quote::None;
    bool started = false;
    const std::vector<Character> chars = characters(token);
    for (size_t i = 0; i < chars.size(); ++i) {
        const Character& c = chars[i];
        switch (quote) {
            case Quote::None:
                if (c.code == '\'' || c.code == '"') {
                    quote = c.code == '\'' ? Quote::Single : Quote::Double;
                    started = true;
                } else if (c.code == '\\') {
                    if (i + 1 < chars.size()) {
                        word += chars[++i].bytes;
                        started = true;
                    }
                } else if (is_white_space(c.code)) {
                    if (started) {
                        words.push_back(std::move(word));
                        word.clear();
                    }
                    started = false;
                } else {
                    word += c.bytes;
                    started = true;
                }
                break;
            case Quote::Single:
                if (c.code == '\'') {
                    quote = Quote::None;
                } else {
                    word += c.bytes;
                }
                break;
            case Quote::Double:
                if (c.code == '"') {
                    quote = Quote::None;
                } else if (c.code == '\\') {
                    if (i + 1 < chars.size()) {
                        word += chars[++i].bytes;
                    }
                } else {
                    word += c.bytes;
                }
                break;
        }
    }
    if (started) {
        words.push_back(std::move(word));
    }
    return words;
}

std::vector<std::string> launch_arguments(std::string_view exec) {
    std::vector<std::string> arguments;
    for (std::string& token : drop_field_codes(split_exec(exec))) {
        const bool spaced = has_white_space(token);
        std::vector<std::string> words =
            spaced ? split_shell_words(token) : std::vector<std::string>{};
        arguments.push_back(std::move(token));
        for (std::string& word : words) {
            arguments.push_back(std::move(word));
        }
    }
    return arguments;
}

}  // namespace tandra::audio
