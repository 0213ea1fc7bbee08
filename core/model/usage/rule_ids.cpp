#include "model/usage/rule_ids.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tandra {
namespace {

// Every occurrence, left to right and without overlaps.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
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
