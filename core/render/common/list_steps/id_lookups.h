#pragma once
// Per-id look-ups over a table keyed by id, in the order the ids are listed: each id's entry (a
// pointer into the table, null for an id it lacks), or each id's value (zero for an id it lacks).
// The aurora reads its followed sources' samples and activity levels this way.

#include <span>
#include <vector>

#include "base/uuid.h"

namespace tandra::render {

template <class Table>
std::vector<const typename Table::mapped_type*> source_slot_by_id(std::span<const Uuid> ids,
                                                                  const Table& table) {
    std::vector<const typename Table::mapped_type*> out;
    out.reserve(ids.size());
    for (const Uuid& id : ids) {
        const auto found = table.find(id);
        out.push_back(found != table.end() ? &found->second : nullptr);
    }
    return out;
}

template <class Table>
std::vector<typename Table::mapped_type> source_index_by_id(std::span<const Uuid> ids,
                                                            const Table& table) {
    std::vector<typename Table::mapped_type> out;
    out.reserve(ids.size());
    for (const Uuid& id : ids) {
        const auto found = table.find(id);
        out.push_back(found != table.end() ? found->second : typename Table::mapped_type{});
    }
    return out;
}

}  // namespace tandra::render
