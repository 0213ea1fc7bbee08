#pragma once
// The small rules application captures and the device thread filter their lists by: entries
// named like the chosen application, processes inside a chosen process tree, the roots of a set
// of processes, and device orders that still wait.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "audio/application/identity.h"
#include "audio/application/processes/process_entry.h"

namespace tandra::audio {

// An entry of a list the application capture looks names up in. The first text identifies the
// entry and is never compared.
struct NamedEntry {
    std::string id;
    std::string name;
    std::string title;
    uint32_t pid = 0;
};

// Whether `wanted` (trimmed by the caller; an empty one matches nothing) equals the trimmed
// name or title, ASCII letters compared without case and every other byte as it is.
bool entry_names_match(std::string_view wanted, const NamedEntry& entry);
// The non-zero pids of the entries that match, in list order.
std::vector<uint32_t> chosen_process_ids(std::string_view wanted,
                                         const std::vector<NamedEntry>& entries);

// The entries whose first text has the name key `key` (not empty), in list order.
std::vector<const NamedEntry*> entries_with_match_key(std::string_view key,
                                                      const std::vector<NamedEntry>& entries);

// The names, untrimmed, of the identities whose trimmed name is not empty, in order.
std::vector<std::string_view> nonblank_names(const std::vector<ApplicationIdentity>& identities);

struct ProcessCandidate {
    uint64_t key = 0;
    uint32_t pid = 0;
    std::optional<std::string> bundle;
};

using ParentLookup = std::function<std::optional<uint32_t>(uint32_t pid)>;

// Whether the candidate is one of the chosen processes or descends from one within 64 parents.
// A packaged program (a non-blank bundle) started by a chosen process stays its own application.
bool in_chosen_process_tree(const std::vector<uint32_t>& chosen, const ParentLookup& parent_of,
                            const ProcessCandidate& candidate);

// Whether none of the entry's ancestors is a member. Loops in the parent links end the walk.
bool has_no_member_ancestor(const std::set<uint32_t>& members,
                            const std::map<uint32_t, ProcessEntry>& processes,
                            const ProcessEntry& entry);

inline constexpr uint32_t waiting_state = 1;

struct WaitingEntry {
    uint32_t state = 0;
    std::chrono::steady_clock::time_point until{};
};

// Whether a device order that names a device still waits for it: it is not open, and its
// waiting entry is in the waiting state with its time still ahead of `now`.
template <typename DeviceTable>
bool order_still_waiting(const DeviceTable& devices,
                         const std::map<std::string, WaitingEntry, std::less<>>& waiting,
                         std::chrono::steady_clock::time_point now, std::string_view id,
                         std::string_view device_name) {
    if (device_name.empty() || devices.find(id) != devices.end()) {
        return false;
    }
    auto found = waiting.find(id);
    return found != waiting.end() && found->second.state == waiting_state &&
           now < found->second.until;
}

}  // namespace tandra::audio
