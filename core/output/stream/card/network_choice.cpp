#include "output/stream/card/network_choice.h"

#include <cstdio>
#include <utility>

#include "base/named_lock.h"

namespace tandra::output::stream {

namespace {

// None until the first choice is set.
NamedLock<std::optional<NetworkChoice>>& choice_lock() {
    static NamedLock<std::optional<NetworkChoice>> lock("network choice");
    return lock;
}

std::string label(const CardReference& card) {
    return card.name ? *card.name : card.key.value_or("");
}

}  // namespace

NetworkChoice studio_network_choice() {
    return choice_lock().strict()->value_or(NetworkChoice{});
}

void store_network_choice(NetworkChoice choice) {
    *choice_lock().strict() = std::move(choice);
}

std::string describe_network_choice(const NetworkChoice& choice) {
    if (!choice.preferred) {
        return "the system's default network (Automatic)";
    }
    if (!choice.backup) {
        return label(*choice.preferred) + ", no backup";
    }
    return label(*choice.preferred) + ", backup " + label(*choice.backup);
}

void set_network_choice(NetworkChoice choice) {
    const bool same = *choice_lock().strict() == std::optional(choice);
    if (!same) {
        const std::string line = "[network] stream on " + describe_network_choice(choice) + "\n";
        std::fputs(line.c_str(), stderr);
    }
    *choice_lock().strict() = std::move(choice);
}

}  // namespace tandra::output::stream
