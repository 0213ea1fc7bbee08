#include "chat/readers/recent_event_ids.h"

namespace tandra::chat {

bool remember_event_id(RecentEventIds& window, const std::string& id) {
    if (!window.held.insert(id).second) {
        return false;
    }
    window.arrival.push_back(id);
    while (window.arrival.size() > RecentEventIds::limit) {
        window.held.erase(window.arrival.front());
        window.arrival.pop_front();
    }
    return true;
}

bool has_event_id(const RecentEventIds& window, const std::string& id) {
    return window.held.contains(id);
}

}  // namespace tandra::chat
