#include "import-obs/secret_scrub.h"

#include <re2/re2.h>

#include <optional>
#include <string>

namespace tandra {
namespace {

const RE2& secret_name_pattern() {
    static const RE2 pattern("(?i)(^|_)(key|token|password|passwd|secret|auth|bearer)($|_)");
    return pattern;
}

// The text before its query, or none when nothing would be cut.
std::optional<std::string> cut_query(const std::string& text) {
    const size_t at = text.find_first_of("?#");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    return text.substr(0, at);
}

bool carries_stream_id(std::string_view text) {
    const size_t query = text.find('?');
    return query != std::string_view::npos &&
           text.find("streamid=", query) != std::string_view::npos;
}

json::Value scrub(const json::Value& value, uint64_t& removed) {
    if (const json::Array* items = value.if_array()) {
        json::Array out;
        out.reserve(items->size());
        for (const json::Value& item : *items) {
            out.push_back(scrub(item, removed));
        }
        return json::Value(std::move(out));
    }
    if (const std::string* text = value.if_string(); text != nullptr && carries_stream_id(*text)) {
        ++removed;
        return json::Value(text->substr(0, text->find('?')));
    }
    const json::Object* members = value.if_object();
    if (members == nullptr) {
        return value;
    }
    json::Object out;
    for (const auto& [name, member] : *members) {
        if (secret_looking_name(name)) {
            ++removed;
            continue;
        }
        if (const std::string* text = member.if_string(); text != nullptr && name == "url") {
            if (std::optional<std::string> cut = cut_query(*text)) {
                ++removed;
                out.emplace(name, json::Value(std::move(*cut)));
                continue;
            }
        }
        out.emplace(name, scrub(member, removed));
    }
    return json::Value(std::move(out));
}

}  // namespace

bool secret_looking_name(std::string_view member) {
    return RE2::PartialMatch(member, secret_name_pattern());
}

json::Value scrub_obs_settings(const json::Value& settings, uint64_t& removed) {
    return scrub(settings, removed);
}

}  // namespace tandra
