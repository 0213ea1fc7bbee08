#include "chat/owncast/owncast_events.h"

#include <array>

#include "base/ascii.h"
#include "base/unicode.h"
#include "chat/web/web_utilities.h"

namespace tandra::chat {

namespace {

constexpr std::array<std::string_view, 8> author_colours = {
    "#FF717B", "#F4E413", "#B99C45", "#58F40B", "#0BF4F4", "#16A8F7", "#9A92FF", "#FF53FF"};

const std::string* text_member(const json::Value& object, std::string_view name) {
    const json::Value* member = object.find(name);
    return member != nullptr ? member->if_string() : nullptr;
}

std::string text_or_empty(const json::Value& object, std::string_view name) {
    const std::string* text = text_member(object, name);
    return text != nullptr ? *text : std::string();
}

bool is_false(const json::Value* value) {
    return value != nullptr && value->if_bool() != nullptr && !*value->if_bool();
}

std::string without_trailing_slashes(std::string_view text) {
    while (!text.empty() && text.back() == '/') {
        text.remove_suffix(1);
    }
    return std::string(text);
}

std::optional<std::string> author_colour(const json::Value* colour) {
    if (colour == nullptr) {
        return std::nullopt;
    }
    if (const auto* n = std::get_if<uint64_t>(&colour->data)) {
        if (*n > static_cast<uint64_t>(INT64_MAX)) {
            return std::nullopt;
        }
        return std::string(author_colours[*n & 7]);
    }
    if (const auto* n = std::get_if<int64_t>(&colour->data)) {
        return std::string(author_colours[static_cast<uint64_t>(*n) & 7]);
    }
    return std::nullopt;
}

ChatEvent new_event(std::string_view channel, int64_t ts, ChatEventKind kind) {
    ChatEvent event;
    event.platform = ChatPlatform::owncast;
    event.channel = std::string(channel);
    event.ts = ts;
    event.kind = kind;
    return event;
}

// Where a tag's name ends: white space or "/".
size_t tag_name_end(std::string_view tag, size_t from) {
    size_t at = from;
    while (at < tag.size()) {
        size_t next = at;
        const std::optional<char32_t> c = decode_utf8_at(tag, next);
        if (!c || *c == U'/' || is_white_space(*c)) {
            break;
        }
        at = next;
    }
    return at;
}

std::optional<char32_t> numeric_reference(std::string_view digits, int base) {
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    uint32_t value = 0;
    for (char c : digits) {
        int digit = -1;
        if (is_ascii_digit(c)) {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
        if (value > 0x10FFFF) {
            return std::nullopt;
        }
    }
    if (value >= 0xD800 && value <= 0xDFFF) {
        return std::nullopt;
    }
    return static_cast<char32_t>(value);
}

std::optional<std::string> named_reference(std::string_view name) {
    if (name == "lt") return "<";
    if (name == "gt") return ">";
    if (name == "amp") return "&";
    if (name == "quot") return "\"";
    if (name == "apos" || name == "#39") return "'";
    if (name == "nbsp") return " ";
    if (name.size() >= 2 && name[0] == '#' && (name[1] == 'x' || name[1] == 'X')) {
        if (auto c = numeric_reference(name.substr(2), 16)) {
            std::string out;
            append_utf8(out, *c);
            return out;
        }
        return std::nullopt;
    }
    if (!name.empty() && name[0] == '#') {
        if (auto c = numeric_reference(name.substr(1), 10)) {
            std::string out;
            append_utf8(out, *c);
            return out;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string decode_html_entities(std::string_view text) {
    constexpr size_t entity_reach = 10;
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t amp = text.find('&', at);
        if (amp == std::string_view::npos) {
            out.append(text.substr(at));
            break;
        }
        out.append(text.substr(at, amp - at));
        // A reference ends within ten characters of its "&"; looking no further keeps a text of
        // many "&" linear.
        const size_t semi = text.substr(amp + 1, entity_reach).find(';');
        if (semi != std::string_view::npos && semi > 0) {
            if (auto replaced = named_reference(text.substr(amp + 1, semi))) {
                out += *replaced;
                at = amp + semi + 2;
                continue;
            }
        }
        out.push_back('&');
        at = amp + 1;
    }
    return out;
}

std::optional<std::string> read_html_attribute(std::string_view tag, std::string_view name) {
    const std::string lowered = ascii_lowered(tag);
    const std::string key = " " + ascii_lowered(name) + "=";
    const size_t found = lowered.find(key);
    if (found == std::string::npos) {
        return std::nullopt;
    }
    size_t start = found + key.size();
    if (start >= tag.size()) {
        return std::nullopt;
    }
    char end_char = ' ';
    if (tag[start] == '"' || tag[start] == '\'') {
        end_char = tag[start];
        ++start;
    }
    const size_t end = tag.find(end_char, start);
    return decode_html_entities(
        tag.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

OwncastBody owncast_html_to_parts(std::string_view body, std::string_view server) {
    OwncastBody out;
    std::string run;
    bool link_mode = false;
    std::string link;
    bool block = true;
    const auto flush_run = [&] {
        if (!run.empty()) {
            out.parts.push_back(chat_parts::Text{std::move(run)});
            run.clear();
        }
    };
    const auto add_text = [&](std::string_view raw) {
        const std::string decoded = decode_html_entities(raw);
        out.text += decoded;
        if (!link_mode) {
            run += decoded;
        }
    };
    size_t at = 0;
    while (true) {
        const size_t open = body.find('<', at);
        if (open == std::string_view::npos) {
            add_text(body.substr(at));
            break;
        }
        add_text(body.substr(at, open - at));
        const size_t close = body.find('>', open + 1);
        if (close == std::string_view::npos) {
            break;
        }
        const std::string_view tag = body.substr(open + 1, close - open - 1);
        at = close + 1;
        const bool closing = !tag.empty() && tag.front() == '/';
        size_t name_start = 0;
        while (name_start < tag.size() && tag[name_start] == '/') {
            ++name_start;
        }
        const std::string name =
            ascii_lowered(tag.substr(name_start, tag_name_end(tag, name_start) - name_start));
        if (name == "img") {
            const auto src = read_html_attribute(tag, "src");
            if (!src || src->empty()) {
                continue;
            }
            auto code = read_html_attribute(tag, "alt");
            if (!code) {
                code = read_html_attribute(tag, "title");
            }
            flush_run();
            std::string address;
            if (src->starts_with("http://") || src->starts_with("https://")) {
                address = *src;
            } else {
                std::string_view path(*src);
                while (!path.empty() && path.front() == '/') {
                    path.remove_prefix(1);
                }
                address = without_trailing_slashes(server) + "/" + std::string(path);
            }
            chat_parts::Emote emote;
            emote.code = code.value_or("");
            emote.animated = ascii_lowered(address).ends_with(".gif");
            emote.url = std::move(address);
            out.text += emote.code;
            out.parts.push_back(std::move(emote));
        } else if (name == "a" && closing) {
            if (link_mode && !link.empty()) {
                out.parts.push_back(chat_parts::Link{link});
            }
            link_mode = false;
        } else if (name == "a") {
            flush_run();
            link_mode = true;
            link = read_html_attribute(tag, "href").value_or("");
        } else if (name == "br") {
            run += ' ';
            out.text += ' ';
        } else if ((name == "p" || name == "div") && !closing) {
            if (block) {
                block = false;
            } else {
                run += ' ';
                out.text += ' ';
            }
        }
    }
    flush_run();
    out.text = std::string(trim_white_space(out.text));
    return out;
}

OwncastEventOutcome read_owncast_event(std::string_view server, std::string_view channel,
                                       const json::Value& record) {
    if (!record.is_object()) {
        return OwncastIgnored{};
    }
    const std::string type = text_or_empty(record, "type");
    int64_t ts = now_ms();
    if (const std::string* stamp = text_member(record, "timestamp")) {
        ts = parse_rfc3339_ms(*stamp).value_or(ts);
    }
    const std::string body = text_or_empty(record, "body");
    if (type == "CHAT") {
        if (is_false(record.find("visible"))) {
            return OwncastIgnored{};
        }
        ChatEvent event = new_event(channel, ts, ChatEventKind::message);
        if (const std::string* id = text_member(record, "id")) {
            event.native_id = *id;
        }
        OwncastBody content = owncast_html_to_parts(body, server);
        event.parts = std::move(content.parts);
        event.text = std::move(content.text);
        const json::Value* user = record.find("user");
        if (user != nullptr && user->is_object()) {
            ChatAuthor author;
            author.id = text_or_empty(*user, "id");
            author.display = text_or_empty(*user, "displayName");
            author.login = author.display;
            author.color = author_colour(user->find("displayColor"));
            if (const json::Value* scopes = user->find("scopes")) {
                if (const json::Array* items = scopes->if_array()) {
                    for (const json::Value& scope : *items) {
                        if (scope.if_string() != nullptr && *scope.if_string() == "MODERATOR") {
                            author.roles.moderator = true;
                        }
                    }
                }
            }
            const json::Value* bot = user->find("isBot");
            author.roles.bot = bot != nullptr && bot->if_bool() != nullptr && *bot->if_bool();
            if (author.roles.bot) {
                event.kind = ChatEventKind::bot;
            }
            event.author = std::move(author);
        }
        return event;
    }
    if (type == "SYSTEM" || type == "CHAT_ACTION") {
        OwncastBody content = owncast_html_to_parts(body, server);
        if (content.text.empty()) {
            return OwncastIgnored{};
        }
        ChatEvent event = new_event(channel, ts, ChatEventKind::system);
        event.parts = std::move(content.parts);
        event.text = std::move(content.text);
        return event;
    }
    if (type == "FEDIVERSE_ENGAGEMENT_FOLLOW") {
        std::string name = "Someone on the fediverse";
        if (const std::string* title = text_member(record, "title")) {
            name = *title;
        } else if (const json::Value* user = record.find("user");
                   user != nullptr && text_member(*user, "displayName") != nullptr) {
            name = *text_member(*user, "displayName");
        }
        ChatEvent event = new_event(channel, ts, ChatEventKind::follow);
        ChatAuthor author;
        author.login = name;
        author.display = std::move(name);
        event.author = std::move(author);
        return event;
    }
    if (type == "VISIBILITY-UPDATE") {
        if (!is_false(record.find("visible"))) {
            return OwncastIgnored{};
        }
        OwncastHidden hidden;
        if (const json::Value* ids = record.find("ids")) {
            if (const json::Array* items = ids->if_array()) {
                for (const json::Value& id : *items) {
                    if (id.if_string() != nullptr) {
                        hidden.ids.push_back(*id.if_string());
                    }
                }
            }
        }
        if (hidden.ids.empty()) {
            return OwncastIgnored{};
        }
        return hidden;
    }
    return OwncastIgnored{};
}

}  // namespace tandra::chat
