#include "output/stream/card/network_choice.h"

#include <utility>

#include "base/named_lock.h"

namespace tandra::output::stream {

namespace {

NamedLock<NetworkChoice>& choice_lock() {
    static NamedLock<NetworkChoice> lock("network choice");
    return lock;
}

}  // namespace

NetworkChoice studio_network_choice() {
    return *choice_lock().strict();
}

void store_network_choice(NetworkChoice choice) {
    *choice_lock().strict() = std::move(choice);
}

}  // namespace tandra::output::stream
