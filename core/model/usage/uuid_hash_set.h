#pragma once
// A hash set of ids, for membership tests over many ids (every id a rule's text mentions, say).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_set>

#include "base/uuid.h"

namespace tandra {

struct UuidHash {
    size_t operator()(const Uuid& id) const {
        // Version-7 ids put the time first; the last eight bytes are random.
        uint64_t tail = 0;
        std::memcpy(&tail, id.bytes.data() + 8, sizeof tail);
        return std::hash<uint64_t>{}(tail);
    }
};

using UuidHashSet = std::unordered_set<Uuid, UuidHash>;

// Whether any id of `ids` is in `set`.
template <typename Ids>
bool any_in(const Ids& ids, const UuidHashSet& set) {
    for (const Uuid& id : ids) {
        if (set.contains(id)) {
            return true;
        }
    }
    return false;
}

}  // namespace tandra
