#pragma once
// The rules by which a table keyed by name loses the entries its owner's current configuration no
// longer has, after a configuration change. Each removes entries in place; the caller holds
// whatever lock guards the table.

#include <algorithm>
#include <iterator>

namespace tandra::output {

// An entry stays only when `fresh` (name to identifier, made from the current configuration)
// maps its name to the entry's own identifier (`id_of` of the entry's value); an empty `fresh`
// empties the table.
template <typename Table, typename Fresh, typename IdOf>
void prune_by_name_and_id(Table& table, const Fresh& fresh, IdOf id_of) {
    std::erase_if(table, [&](const auto& entry) {
        const auto found = fresh.find(entry.first);
        return found == fresh.end() || !(found->second == id_of(entry.second));
    });
}

// An entry stays only when its name is the name (`name_of`) of one of the current records; no
// records empty the table.
template <typename Table, typename Records, typename NameOf>
void prune_by_names(Table& table, const Records& records, NameOf name_of) {
    std::erase_if(table, [&](const auto& entry) {
        return std::none_of(std::begin(records), std::end(records),
                            [&](const auto& record) { return name_of(record) == entry.first; });
    });
}

// An entry stays only when one of the current records is the same entry: `same` (record, entry)
// compares the name, the kind and the entry's two numbers.
template <typename Table, typename Records, typename Same>
void prune_by_entry(Table& table, const Records& records, Same same) {
    std::erase_if(table, [&](const auto& entry) {
        return std::none_of(std::begin(records), std::end(records),
                            [&](const auto& record) { return same(record, entry); });
    });
}

// An entry stays only when its key is in `other`; an empty `other` empties the table.
template <typename Table, typename Other>
void prune_by_keys(Table& table, const Other& other) {
    std::erase_if(table, [&](const auto& entry) { return !other.contains(entry.first); });
}

}  // namespace tandra::output
