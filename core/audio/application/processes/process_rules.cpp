#include "audio/application/processes/process_rules.h"

#include <algorithm>

#include "audio/application/name_key.h"
#include "base/ascii.h"
#include "base/unicode.h"

namespace tandra::audio {

namespace {

bool contains(const std::vector<uint32_t>& pids, uint32_t pid) {
    return std::find(pids.begin(), pids.end(), pid) != pids.end();
}

constexpr int max_parent_steps = 64;

}  // namespace

bool entry_names_match(std::string_view wanted, const NamedEntry& entry) {
    return !wanted.empty() && (equal_ignoring_ascii_case(wanted, trim_white_space(entry.name)) ||
                               equal_ignoring_ascii_case(wanted, trim_white_space(entry.title)));
}

std::vector<const NamedEntry*> entries_with_match_key(std::string_view key,
                                                      const std::vector<NamedEntry>& entries) {
    std::vector<const NamedEntry*> found;
    for (const NamedEntry& entry : entries) {
        if (name_key(entry.id) == key) {
            found.push_back(&entry);
        }
    }
    return found;
}

std::vector<std::string_view> nonblank_names(const std::vector<ApplicationIdentity>& identities) {
    std::vector<std::string_view> names;
    for (const ApplicationIdentity& identity : identities) {
        if (!trim_white_space(identity.name).empty()) {
            names.push_back(identity.name);
        }
    }
    return names;
}

std::vector<uint32_t> chosen_process_ids(std::string_view wanted,
                                         const std::vector<NamedEntry>& entries) {
    std::vector<uint32_t> pids;
    for (const NamedEntry& entry : entries) {
        if (entry.pid != 0 && entry_names_match(wanted, entry)) {
            pids.push_back(entry.pid);
        }
    }
    return pids;
}

bool in_chosen_process_tree(const std::vector<uint32_t>& chosen, const ParentLookup& parent_of,
                            const ProcessCandidate& candidate) {
    if (candidate.key == 0 || candidate.pid == 0) {
        return false;
    }
    if (contains(chosen, candidate.pid)) {
        return true;
    }
    if (candidate.bundle && !trim_white_space(*candidate.bundle).empty()) {
        return false;
    }
    uint32_t current = candidate.pid;
    for (int step = 0; step < max_parent_steps; ++step) {
        std::optional<uint32_t> parent = parent_of(current);
        if (!parent || *parent == 0 || *parent == 1 || *parent == current) {
            return false;
        }
        if (contains(chosen, *parent)) {
            return true;
        }
        current = *parent;
    }
    return false;
}

bool has_no_member_ancestor(const std::set<uint32_t>& members,
                            const std::map<uint32_t, ProcessEntry>& processes,
                            const ProcessEntry& entry) {
    std::set<uint32_t> visited = {entry.pid};
    uint32_t current = entry.parent_pid;
    for (;;) {
        if (current == 0 || visited.contains(current)) {
            return true;
        }
        if (members.contains(current)) {
            return false;
        }
        visited.insert(current);
        auto found = processes.find(current);
        if (found == processes.end()) {
            return true;
        }
        current = found->second.parent_pid;
    }
}

}  // namespace tandra::audio
