#pragma once
// Which network card streams go out on: a preferred card and a backup, each named by its key
// (the system's name) or its display name. The studio-wide choice is kept under the lock
// "network choice"; a destination may carry its own.

#include <optional>
#include <string>

namespace tandra::output::stream {

struct CardReference {
    std::optional<std::string> key;
    std::optional<std::string> name;
    friend bool operator==(const CardReference&, const CardReference&) = default;
};

struct NetworkChoice {
    std::optional<CardReference> preferred;  // none: the system's route
    std::optional<CardReference> backup;
    friend bool operator==(const NetworkChoice&, const NetworkChoice&) = default;
};

// The studio-wide choice; none set: the system's route.
NetworkChoice studio_network_choice();
void store_network_choice(NetworkChoice choice);

// "the system's default network (Automatic)", "{card}, no backup" or "{card}, backup {card}";
// a card by its name, else its key.
std::string describe_network_choice(const NetworkChoice& choice);

// Stores the choice; when it differs from the one held (none held differs from every choice),
// first writes "[network] stream on {description}" to standard error.
void set_network_choice(NetworkChoice choice);

}  // namespace tandra::output::stream
