// The pack transitions the picker offers, sorted by their display names as a reader sees them.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/unicode.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/value.h"
#include "model/effects/pack_transition.h"

namespace tandra {
namespace {

json::Value pack_entry_json(const PackTransition& row) {
    json::Object entry;
    entry.emplace("author", row.author);
    entry.emplace("id", row.id);
    entry.emplace("layers", pack_transition_fits_layer(row.id));
    entry.emplace("license", row.license);
    entry.emplace("name", row.name);
    entry.emplace("original", row.gl_name);
    entry.emplace("word", "pack:" + std::string(row.id));
    return json::Value(std::move(entry));
}

}  // namespace
}  // namespace tandra

using namespace tandra;

extern "C" {

char* core_transition_packs(void) {
    return guarded_entry("core_transition_packs", []() -> char* {
        std::vector<std::pair<std::string, const PackTransition*>> rows;
        rows.reserve(PACK_TRANSITIONS.size());
        for (const PackTransition& row : PACK_TRANSITIONS) {
            rows.emplace_back(to_lower(row.name), &row);
        }
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        json::Array list;
        list.reserve(rows.size());
        for (const auto& [key, row] : rows) {
            list.push_back(pack_entry_json(*row));
        }
        return value_to_c_string(json::Value(std::move(list)));
    });
}

}  // extern "C"
