#pragma once
// Cached entries made from something that can change (a chat message, an author's name or
// picture) carry what they were made from (a kind and a name) and when (a stamp). A change record
// of the same kind and exactly the same name, stamped at or after an entry was made, makes the
// entry stale: it is dropped, in one pass that keeps the others in order. Every entry is compared
// with every change; the lists are short.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tandra::render {

struct CacheChange {
    std::string name;
    uint64_t stamp = 0;
    uint8_t kind = 0;
};

// `Entry` has `kind` (uint8_t), `name` (a string) and `made_at` (uint64_t); its other members are
// its owner's. Dropping an entry releases only this list's share of what it holds.
template <typename Entry>
void drop_invalidated_entries(std::vector<Entry>& entries, std::span<const CacheChange> changes) {
    if (changes.empty()) {
        return;
    }
    std::erase_if(entries, [&](const Entry& entry) {
        return std::ranges::any_of(changes, [&](const CacheChange& change) {
            return change.kind == entry.kind && change.name == entry.name &&
                   change.stamp >= entry.made_at;
        });
    });
}

}  // namespace tandra::render
