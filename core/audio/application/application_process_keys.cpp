#include "audio/application/application_process_keys.h"

#include <algorithm>
#include <map>
#include <set>

#include "base/unicode.h"

#include "audio/application/launcher/program_names.h"
#include "audio/application/launcher/shortcut_lookup.h"
#include "audio/application/application_match.h"
#include "audio/application/processes/process_kinds.h"
#include "audio/application/processes/process_rules.h"
#include "audio/application/processes/process_tree.h"
#include "audio/application/steam_game_match.h"

namespace tandra::audio {

namespace {

void sort_unique(std::vector<uint64_t>& keys) {
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

bool matched_by_any(const std::vector<ApplicationIdentity>& identities, const ProcessEntry& entry) {
    return std::any_of(identities.begin(), identities.end(), [&](const ApplicationIdentity& id) {
        return identity_matches_process(id, entry);
    });
}

std::map<uint64_t, const ProcessEntry*> by_key(const std::vector<ProcessEntry>& entries) {
    std::map<uint64_t, const ProcessEntry*> map;
    for (const ProcessEntry& entry : entries) {
        if (entry.key != 0) {
            map.emplace(entry.key, &entry);
        }
    }
    return map;
}

void add_subtree(std::set<uint32_t>& pids, const ProcessTree& tree, const ProcessEntry& entry) {
    for (const ProcessEntry* process : process_subtree(tree, entry)) {
        pids.insert(process->pid);
    }
}

// Whether an ancestor of `entry` is one of `pids`, climbing each parent once.
bool below_any(const ProcessTree& tree, const ProcessEntry& entry, const std::set<uint32_t>& pids) {
    std::set<uint32_t> seen = {entry.pid};
    uint32_t pid = entry.parent_pid;
    while (pid != 0 && seen.insert(pid).second) {
        if (pids.contains(pid)) {
            return true;
        }
        auto parent = tree.by_pid.find(pid);
        if (parent == tree.by_pid.end()) {
            return false;
        }
        pid = parent->second->parent_pid;
    }
    return false;
}

std::vector<ApplicationIdentity> resolved_identities(
    const std::vector<ApplicationIdentity>& identities) {
    std::vector<ApplicationIdentity> resolved;
    resolved.reserve(identities.size());
    for (const ApplicationIdentity& identity : identities) {
        resolved.push_back(resolve_shortcut_identity(identity));
    }
    return resolved;
}

}  // namespace

ApplicationIdentity resolve_shortcut_identity(const ApplicationIdentity& identity,
                                              const ShortcutLookup& lookup) {
    if (!is_desktop_id(identity.executable) ||
        (identity.bundle_id && !trim_white_space(*identity.bundle_id).empty())) {
        return identity;
    }
    const std::string shortcut(trim_white_space(identity.executable));
    if (std::optional<ShortcutTarget> target =
            lookup ? lookup(shortcut) : shortcut_target(shortcut)) {
        std::string executable = target->executable.value_or(std::string());
        if (executable.size() >= 4) {
            std::string ending = executable.substr(executable.size() - 4);
            for (char& c : ending) {
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            }
            if (ending == ".exe") {
                executable.resize(executable.size() - 4);
            }
        }
        return ApplicationIdentity{std::move(executable), std::nullopt, target->name};
    }
    const std::string program = shortcut_program_name(shortcut);
    return ApplicationIdentity{program, std::nullopt, program};
}

std::vector<uint64_t> rule_matching_keys(const ApplicationRule& rule,
                                         const std::vector<ProcessEntry>& entries,
                                         const SoundNameSource& sound_names,
                                         const WindowListProvider& windows) {
    const std::vector<ApplicationIdentity> applications = resolved_identities(rule.applications);
    std::vector<uint64_t> keys;
    for (const ProcessEntry& entry : entries) {
        const ApplicationIdentity as_identity{entry.path, entry.bundle_id, entry.name};
        if (entry.key == 0 || is_studio_process(entry) || !identity_is_usable(as_identity)) {
            continue;
        }
        if (matched_by_any(applications, entry) == (rule.mode == RuleMode::Only)) {
            keys.push_back(entry.key);
        }
    }
    // Programs under Wine that no process names: the names their sounds carry may.
    std::optional<std::vector<SoundNamePair>> sounds;
    std::set<uint64_t> by_sound;
    std::optional<std::vector<WindowRecord>> listed_windows;
    for (const ApplicationIdentity& identity : applications) {
        if (!identity_is_usable(identity) ||
            std::ranges::any_of(entries, [&](const ProcessEntry& entry) {
                return identity_matches_process(identity, entry);
            })) {
            continue;
        }
        const bool steam_game =
            (!identity.bundle_id || trim_white_space(*identity.bundle_id).empty()) &&
            is_steam_app_id(trim_white_space(identity.executable));
        if (!(sound_names && wine_stage_applies(identity)) && !(windows && steam_game)) {
            continue;
        }
        if (!sounds) {
            sounds = sound_names ? sound_names() : std::vector<SoundNamePair>{};
        }
        WineMatch match;
        if (steam_game) {
            if (!listed_windows) {
                listed_windows = windows();
            }
            match = steam_game_keys(identity.executable, *listed_windows, entries, *sounds);
        } else {
            match = wine_stage_keys(identity, entries, *sounds);
        }
        by_sound.insert(match.keys.begin(), match.keys.end());
        if (match.line) {
            print_wine_match_once(trim_white_space(identity.executable), *match.line);
        }
    }
    if (rule.mode == RuleMode::Only) {
        keys.insert(keys.end(), by_sound.begin(), by_sound.end());
    } else {
        std::erase_if(keys, [&](uint64_t key) { return by_sound.contains(key); });
    }
    sort_unique(keys);
    return keys;
}

std::vector<uint64_t> identity_process_keys(const ApplicationIdentity& chosen,
                                            const std::vector<ProcessEntry>& entries,
                                            const std::vector<WindowRecord>& windows) {
    const ApplicationIdentity identity = resolve_shortcut_identity(chosen);
    std::vector<uint64_t> keys;
    if (!identity_is_usable(identity)) {
        return keys;
    }
    std::set<uint32_t> window_pids;
    // A game under Wine runs as a loader process: only its windows carry its name.
    if (is_steam_app_id(identity.executable) || is_wine_loader(identity.executable)) {
        for (const WindowRecord& window : windows_named(identity.name, windows)) {
            window_pids.insert(window.pid);
        }
        if (is_steam_app_id(identity.executable)) {
            for (const WindowRecord& window : windows_named(identity.executable, windows)) {
                window_pids.insert(window.pid);
            }
        }
    }
    for (const ProcessEntry& entry : entries) {
        if (entry.key == 0 || is_studio_process(entry)) {
            continue;
        }
        if (identity_matches_process(identity, entry) ||
            (entry.pid != 0 && window_pids.contains(entry.pid))) {
            keys.push_back(entry.key);
        }
    }
    sort_unique(keys);
    return keys;
}

std::vector<uint64_t> application_root_keys(const std::vector<uint64_t>& keys,
                                            const std::vector<ProcessEntry>& entries,
                                            uint32_t studio_pid, uint32_t studio_parent_pid,
                                            const std::vector<ApplicationIdentity>& identities) {
    const ProcessTree tree = build_process_tree(entries, studio_pid, studio_parent_pid);
    const std::map<uint64_t, const ProcessEntry*> keyed = by_key(entries);
    std::vector<uint64_t> roots;
    for (uint64_t key : keys) {
        auto found = keyed.find(key);
        if (found != keyed.end() && found->second->pid != 0) {
            roots.push_back(fold_into_application(tree, *found->second, identities).key);
        } else {
            roots.push_back(key);
        }
    }
    sort_unique(roots);
    std::set<uint32_t> root_pids;
    for (uint64_t key : roots) {
        auto found = keyed.find(key);
        if (found != keyed.end() && found->second->pid != 0) {
            root_pids.insert(found->second->pid);
        }
    }
    std::erase_if(roots, [&](uint64_t key) {
        auto found = keyed.find(key);
        return found != keyed.end() && found->second->pid != 0 &&
               below_any(tree, *found->second, root_pids);
    });
    return roots;
}

std::vector<uint64_t> rule_process_keys(const std::vector<ApplicationIdentity>& identities,
                                        const std::vector<ProcessEntry>& entries,
                                        uint32_t studio_pid, uint32_t studio_parent_pid,
                                        const std::vector<ApplicationIdentity>& others,
                                        const std::vector<WindowRecord>& windows) {
    const ProcessTree tree = build_process_tree(entries, studio_pid, studio_parent_pid);
    const std::map<uint64_t, const ProcessEntry*> keyed = by_key(entries);
    std::set<uint32_t> members;
    for (const ProcessEntry& entry : entries) {
        if (entry.pid != 0 && matched_by_any(identities, entry)) {
            add_subtree(members, tree, entry);
        }
    }
    for (const ApplicationIdentity& other : others) {
        const std::vector<uint64_t> found = identity_process_keys(other, entries, windows);
        for (uint64_t key :
             application_root_keys(found, entries, studio_pid, studio_parent_pid, {})) {
            auto entry = keyed.find(key);
            if (entry != keyed.end() && entry->second->pid != 0) {
                add_subtree(members, tree, *entry->second);
            }
        }
    }
    if (members.empty()) {
        return {no_process_key};
    }
    for (const ProcessEntry& entry : entries) {
        if (entry.pid != 0 &&
            (is_studio_process(entry) || (studio_pid != 0 && entry.parent_pid == studio_pid))) {
            add_subtree(members, tree, entry);
        }
    }
    std::map<uint32_t, ProcessEntry> processes;
    for (const ProcessEntry& entry : entries) {
        if (entry.pid != 0) {
            processes.emplace(entry.pid, entry);
        }
    }
    std::vector<uint64_t> keys;
    for (const ProcessEntry& entry : entries) {
        if (entry.pid != 0 && entry.key != 0 && members.contains(entry.pid) &&
            has_no_member_ancestor(members, processes, entry)) {
            keys.push_back(entry.key);
        }
    }
    sort_unique(keys);
    return keys;
}

}  // namespace tandra::audio
