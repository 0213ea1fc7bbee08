#include "model/usage/rule_ids.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace tandra {
namespace {

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Every occurrence of the lower-case `from` in either case, left to right, without overlaps.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
    size_t at = 0;
    while (at + from.size() <= text.size()) {
        const bool found = std::ranges::equal(std::string_view(text).substr(at, from.size()), from,
                                              [](char a, char b) { return ascii_lower(a) == b; });
        if (found) {
            text.replace(at, from.size(), to);
            at += to.size();
        } else {
            ++at;
        }
    }
}

}  // namespace

std::set<Uuid> rule_referenced_ids(const Rule& rule) {
    auto text = json::to_compact(rule);
    if (!text) {
        return {};
    }
    return uuids_in_text(*text);
}

std::set<Uuid> detector_referenced_ids(const Detector& detector) {
    auto text = json::to_compact(detector);
    if (!text) {
        return {};
    }
    return uuids_in_text(*text);
}

std::optional<Rule> repoint_rule(const Rule& rule, std::span<const Uuid> old_ids,
                                 const Uuid& new_id) {
    auto text = json::to_compact(rule);
    if (!text) {
        return std::nullopt;
    }
    const std::string new_text = uuid_text(new_id);
    for (const Uuid& old_id : old_ids) {
        replace_all(*text, uuid_text(old_id), new_text);
    }
    auto repointed = json::read_text<Rule>(*text);
    if (!repointed) {
        return std::nullopt;
    }
    return std::move(*repointed);
}

}  // namespace tandra
