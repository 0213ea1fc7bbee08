#pragma once
// The program clock's read of what a running output group's input asks for.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "base/error.h"

namespace tandra {

struct GroupInputRequest {
    uint64_t word = 0;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;  // only when the word is not zero

    friend bool operator==(const GroupInputRequest&, const GroupInputRequest&) = default;
};

// An output entry's running group, if any, behind its lock "group". A holder that failed while
// holding it leaves it broken, and no one reads through it again.
template <typename Group>
struct OutputGroupCell {
    std::mutex mutex;  // "group"
    bool broken = false;
    std::shared_ptr<Group> group;
};

// An owned copy of the running group's input request, nothing when no group runs, or "group
// poisoned". The lock is held for the whole read, the engine's own call included (lock order:
// group, then the engine's locks).
template <typename Group>
Result<std::optional<GroupInputRequest>> read_group_input(
    OutputGroupCell<Group>& cell, const std::function<GroupInputRequest(Group&)>& ask) {
    std::lock_guard lock(cell.mutex);
    if (cell.broken) {
        return fail("group poisoned");
    }
    if (!cell.group) {
        return std::optional<GroupInputRequest>();
    }
    try {
        return std::optional<GroupInputRequest>(ask(*cell.group));
    } catch (...) {
        cell.broken = true;
        throw;
    }
}

}  // namespace tandra
