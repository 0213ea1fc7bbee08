#include "audio/application/one_program_plan.h"

#include <algorithm>
#include <optional>
#include <set>

#include "audio/application/launcher/shortcut_target.h"
#include "audio/application/processes/process_kinds.h"
#include "audio/application/processes/process_tree.h"

namespace tandra::audio {

namespace {

constexpr int max_launcher_climb = 64;

// The name a launcher goes by: a script's process carries the launcher's name while its
// executable is the interpreter, so the name is asked first.
std::optional<std::string> launcher_name(const ProcessEntry& entry) {
    if (names_game_launcher(entry.name)) {
        return entry.name;
    }
    if (names_game_launcher(entry.path)) {
        const size_t slash = entry.path.find_last_of("/\\");
        return slash == std::string::npos ? entry.path : entry.path.substr(slash + 1);
    }
    return std::nullopt;
}

// The nearest ancestor of `entry` that is a launcher, climbing each parent once; none past one
// of the studio's own ancestors, nor past a parent younger than its child (its pid was reused).
const ProcessEntry* nearest_launcher(const ProcessTree& tree, const ProcessEntry& entry) {
    const ProcessEntry* current = &entry;
    std::set<uint32_t> seen = {entry.pid};
    for (int step = 0; step < max_launcher_climb; ++step) {
        const uint32_t pid = current->parent_pid;
        auto parent = tree.by_pid.find(pid);
        if (pid == 0 || !seen.insert(pid).second || parent == tree.by_pid.end() ||
            tree.studio_ancestors.contains(pid)) {
            return nullptr;
        }
        const ProcessEntry* older = parent->second;
        if (current->created != 0 && older->created > current->created) {
            return nullptr;
        }
        if (launcher_name(*older)) {
            return older;
        }
        current = older;
    }
    return nullptr;
}

}  // namespace

OneProgramPlan plan_one_program_capture(const std::vector<uint64_t>& matched,
                                        const std::vector<ProcessEntry>& entries,
                                        uint32_t studio_pid, uint32_t studio_parent_pid) {
    OneProgramPlan plan;
    plan.keys = matched;
    const ProcessTree tree = build_process_tree(entries, studio_pid, studio_parent_pid);
    std::vector<const ProcessEntry*> launchers;
    for (const ProcessEntry& entry : entries) {
        if (entry.pid == 0 ||
            std::find(matched.begin(), matched.end(), entry.key) == matched.end()) {
            continue;
        }
        const ProcessEntry* launcher = nearest_launcher(tree, entry);
        if (launcher &&
            std::find(launchers.begin(), launchers.end(), launcher) == launchers.end()) {
            launchers.push_back(launcher);
        }
    }
    for (const ProcessEntry* launcher : launchers) {
        const std::string name = *launcher_name(*launcher);
        if (std::find(plan.launchers.begin(), plan.launchers.end(), name) == plan.launchers.end()) {
            plan.launchers.push_back(name);
        }
        for (const ProcessEntry* process : process_subtree(tree, *launcher)) {
            if (process != launcher && process->key != 0 && !is_studio_process(*process)) {
                plan.keys.push_back(process->key);
            }
        }
    }
    std::sort(plan.keys.begin(), plan.keys.end());
    plan.keys.erase(std::unique(plan.keys.begin(), plan.keys.end()), plan.keys.end());
    return plan;
}

}  // namespace tandra::audio
