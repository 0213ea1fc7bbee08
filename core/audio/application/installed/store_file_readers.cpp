#include "audio/application/installed/store_file_readers.h"

#include <variant>

#include "audio/application/launcher/bounded_file.h"
#include "base/ascii.h"

namespace tandra::audio {

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool same_ascii_key(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Moves `cursor` past a block whose "{" was just taken, up to and including its matching "}"
// (or to the end).
void skip_block(const std::vector<VdfToken>& tokens, std::size_t& cursor) {
    std::size_t open = 1;
    while (cursor < tokens.size() && open > 0) {
        const VdfToken::Kind kind = tokens[cursor++].kind;
        if (kind == VdfToken::Kind::Open) {
            ++open;
        } else if (kind == VdfToken::Kind::Close) {
            --open;
        }
    }
}

}  // namespace

std::vector<VdfToken> vdf_tokens(std::string_view text) {
    std::vector<VdfToken> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (is_space(c)) {
            ++i;
        } else if (c == '"') {
            std::string value;
            ++i;
            while (i < text.size() && text[i] != '"') {
                if (text[i] == '\\') {
                    if (i + 1 >= text.size()) {
                        i = text.size();  // a backslash at the very end ends the token
                        break;
                    }
                    const char escaped = text[i + 1];
                    value += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
                    i += 2;
                } else {
                    value += text[i++];
                }
            }
            ++i;  // the closing quote, when there is one
            tokens.push_back({VdfToken::Kind::Text, std::move(value)});
        } else if (c == '{') {
            tokens.push_back({VdfToken::Kind::Open, {}});
            ++i;
        } else if (c == '}') {
            tokens.push_back({VdfToken::Kind::Close, {}});
            ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            const std::size_t end = text.find('\n', i);
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else if (c == '[') {
            const std::size_t end = text.find(']', i);
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else {
            const std::size_t start = i;
            while (i < text.size() && !is_space(text[i]) && text[i] != '"' && text[i] != '{' &&
                   text[i] != '}') {
                ++i;
            }
            tokens.push_back({VdfToken::Kind::Text, std::string(text.substr(start, i - start))});
        }
    }
    return tokens;
}

std::vector<KeyValueNode> build_vdf_entries(const std::vector<VdfToken>& tokens,
                                            std::size_t& cursor, std::size_t depth) {
    std::vector<KeyValueNode> entries;
    while (cursor < tokens.size()) {
        const VdfToken& key = tokens[cursor++];
        if (key.kind == VdfToken::Kind::Open) {
            continue;  // a block where a key belongs: skipped
        }
        if (key.kind == VdfToken::Kind::Close) {
            return entries;
        }
        if (cursor >= tokens.size()) {
            return entries;
        }
        const VdfToken& next = tokens[cursor];
        if (next.kind == VdfToken::Kind::Close) {
            // The key is dropped; the "}" ends this level and, left for it, the enclosing one.
            return entries;
        }
        ++cursor;
        if (next.kind == VdfToken::Kind::Text) {
            entries.push_back({key.text, next.text});
        } else if (depth + 1 >= max_vdf_depth) {
            skip_block(tokens, cursor);  // nested past any real file: left out, not recursed into
        } else {
            entries.push_back({key.text, build_vdf_entries(tokens, cursor, depth + 1)});
        }
    }
    return entries;
}

std::vector<KeyValueNode> parse_vdf(std::string_view text) {
    if (text.size() > max_store_file_bytes) {
        return {};
    }
    const std::vector<VdfToken> tokens = vdf_tokens(text);
    std::size_t cursor = 0;
    return build_vdf_entries(tokens, cursor);
}

std::vector<KeyValueNode> read_vdf_file(const std::string& path) {
    const std::optional<std::string> text = read_bounded_file(path, max_store_file_bytes);
    return text ? parse_vdf(*text) : std::vector<KeyValueNode>{};
}

const KeyValueNode* find_vdf_entry(const std::vector<KeyValueNode>& entries, std::string_view key) {
    for (const KeyValueNode& entry : entries) {
        if (same_ascii_key(entry.key, key)) {
            return &entry;
        }
    }
    return nullptr;
}

std::vector<SteamLibraryFolder> library_list_folders(const std::vector<KeyValueNode>& top) {
    const KeyValueNode* list = find_vdf_entry(top, "libraryfolders");
    if (!list) {
        return {};
    }
    const auto* children = std::get_if<std::vector<KeyValueNode>>(&list->value);
    return children ? steam_library_folders(*children) : std::vector<SteamLibraryFolder>{};
}

std::optional<std::string> xml_attribute(std::string_view text, std::string_view element,
                                         std::string_view attribute) {
    const std::string opening = "<" + std::string(element);
    std::size_t at = 0;
    for (;;) {
        at = text.find(opening, at);
        if (at == std::string_view::npos) {
            return std::nullopt;
        }
        const std::size_t after = at + opening.size();
        if (after < text.size() &&
            (is_space(text[after]) || text[after] == '/' || text[after] == '>')) {
            break;
        }
        at += 1;
    }
    const std::size_t close = text.find('>', at);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view tag = text.substr(at, close - at);
    const std::string marker = std::string(attribute) + "=\"";
    const std::size_t found = tag.find(marker);
    if (found == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t start = found + marker.size();
    const std::size_t end = tag.find('"', start);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view raw = tag.substr(start, end - start);
    std::string value;
    for (std::size_t i = 0; i < raw.size();) {
        if (raw.substr(i).starts_with("&amp;")) {
            value += '&';
            i += 5;
        } else if (raw.substr(i).starts_with("&apos;")) {
            value += '\'';
            i += 6;
        } else if (raw.substr(i).starts_with("&quot;")) {
            value += '"';
            i += 6;
        } else {
            value += raw[i++];
        }
    }
    if (value.empty() || value.starts_with("ms-resource:")) {
        return std::nullopt;
    }
    return value;
}

}  // namespace tandra::audio
