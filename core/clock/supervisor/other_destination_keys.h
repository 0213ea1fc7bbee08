#pragma once
// The stream keys held for destinations other than one: what the live control checks a new key
// against.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tandra {

struct FoundKey {
    mutable std::mutex mutex;  // "found"
    std::optional<std::string> key;
};

struct DestinationKeys {
    std::mutex own_key_mutex;  // "own key"
    std::map<std::string, std::shared_ptr<FoundKey>> own;  // by destination id
    std::mutex managed_mutex;  // "managed", never taken while "own key" is held
    std::map<std::string, std::string> managed;  // managed destination id -> key
};

// The keys found for every other destination, then every managed destination's key.
std::vector<std::string> keys_of_other_destinations(DestinationKeys& keys,
                                                    const std::string& destination);

}  // namespace tandra
