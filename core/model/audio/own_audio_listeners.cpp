#include "model/audio/own_audio_listeners.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace tandra {
namespace {

struct ListenerSet {
    std::mutex lock;
    std::vector<Uuid> listeners;
};

ListenerSet& own_audio_listeners() {
    static ListenerSet set;
    return set;
}

}  // namespace

void set_own_audio_listener(const Uuid& listener, bool present) {
    ListenerSet& set = own_audio_listeners();
    const std::lock_guard guard(set.lock);
    std::erase(set.listeners, listener);
    if (present) {
        set.listeners.push_back(listener);
    }
}

bool is_own_audio_listener(const Uuid& listener) {
    ListenerSet& set = own_audio_listeners();
    const std::lock_guard guard(set.lock);
    return std::ranges::find(set.listeners, listener) != set.listeners.end();
}

}  // namespace tandra
