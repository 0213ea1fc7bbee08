#pragma once
// The ids of the events a worker accepted lately (the newest 4000), so that an event delivered
// again (a resumed feed, one notification on an old and a new connection) is handled once. The
// window belongs to the worker that owns it; it survives that worker's reconnections.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tandra::chat {

struct RecentEventIds {
    static constexpr size_t limit = 4000;
    std::unordered_set<std::string> held;
    std::deque<std::string> arrival;  // oldest first
};

// True when the id is new (it is then held, the oldest forgotten past the limit).
bool remember_event_id(RecentEventIds& window, const std::string& id);
// Whether the window holds the id; changes nothing.
bool has_event_id(const RecentEventIds& window, const std::string& id);

}  // namespace tandra::chat
