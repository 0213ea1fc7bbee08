#include "audio/application/processes/process_tree.h"

#include <algorithm>
#include <deque>
#include <string>

#include "audio/application/application_match.h"
#include "audio/application/processes/process_kinds.h"
#include "base/unicode.h"

namespace tandra::audio {

namespace {

constexpr size_t max_studio_ancestors = 65;
constexpr int max_fold_steps = 8;
constexpr int max_listable_steps = 16;

const ProcessEntry* find(const ProcessTree& tree, uint32_t pid) {
    auto found = tree.by_pid.find(pid);
    return found == tree.by_pid.end() ? nullptr : found->second;
}

// The lower-cased folders of a path, without its file name.
std::vector<std::string> directories(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (end > start) {
            parts.push_back(to_lower(path.substr(start, end - start)));
        }
        start = end + 1;
    }
    if (!parts.empty()) {
        parts.pop_back();
    }
    return parts;
}

// Whether the two executables share a folder that is more than a drive, the users folder, a
// user's own folder or one of the folders every installation sits in.
bool share_installation(std::string_view a, std::string_view b) {
    const std::vector<std::string> left = directories(a);
    const std::vector<std::string> right = directories(b);
    const size_t common = std::min(left.size(), right.size());
    for (size_t i = 0; i < common; ++i) {
        if (left[i] != right[i]) {
            return false;
        }
        const bool generic = (i == 0 && left[i].ends_with(':')) ||
                             (i > 0 && left[i - 1] == "users") || is_generic_directory(left[i]);
        if (!generic) {
            return true;
        }
    }
    return false;
}

// Whether some process below `parent`, outside `skipped`'s branch, runs one of the identities.
bool runs_other_identity(const ProcessTree& tree, const ProcessEntry& parent,
                         const ProcessEntry& skipped,
                         const std::vector<ApplicationIdentity>& identities) {
    std::set<uint32_t> seen = {parent.pid, skipped.pid};
    std::deque<uint32_t> queue = {parent.pid};
    while (!queue.empty()) {
        const uint32_t pid = queue.front();
        queue.pop_front();
        auto kids = tree.children.find(pid);
        if (kids == tree.children.end()) {
            continue;
        }
        for (const ProcessEntry* child : kids->second) {
            if (!seen.insert(child->pid).second) {
                continue;
            }
            for (const ApplicationIdentity& identity : identities) {
                if (identities_match(view_of(identity), view_of(*child))) {
                    return true;
                }
            }
            queue.push_back(child->pid);
        }
    }
    return false;
}

}  // namespace

ProcessTree build_process_tree(const std::vector<ProcessEntry>& entries, uint32_t studio_pid,
                               uint32_t studio_parent_pid) {
    ProcessTree tree;
    for (const ProcessEntry& entry : entries) {
        if (entry.pid != 0) {
            tree.by_pid.emplace(entry.pid, &entry);
        }
        if (entry.pid != 0 && entry.parent_pid != 0 && entry.pid != entry.parent_pid) {
            tree.children[entry.parent_pid].push_back(&entry);
        }
    }
    if (studio_pid != 0) {
        tree.studio_ancestors.insert(studio_pid);
    }
    uint32_t pid = studio_parent_pid;
    while (pid != 0 && tree.studio_ancestors.size() < max_studio_ancestors &&
           tree.studio_ancestors.insert(pid).second) {
        const ProcessEntry* entry = find(tree, pid);
        if (entry == nullptr) {
            break;
        }
        pid = entry->parent_pid;
    }
    return tree;
}

std::vector<const ProcessEntry*> process_subtree(const ProcessTree& tree,
                                                 const ProcessEntry& entry) {
    std::vector<const ProcessEntry*> out = {&entry};
    std::set<uint32_t> seen = {entry.pid};
    for (size_t next = 0; next < out.size(); ++next) {
        auto kids = tree.children.find(out[next]->pid);
        if (kids == tree.children.end()) {
            continue;
        }
        for (const ProcessEntry* child : kids->second) {
            if (seen.insert(child->pid).second) {
                out.push_back(child);
            }
        }
    }
    return out;
}

const ProcessEntry& fold_into_application(const ProcessTree& tree, const ProcessEntry& entry,
                                          const std::vector<ApplicationIdentity>& identities) {
    const ProcessEntry* current = &entry;
    std::vector<uint32_t> visited = {entry.pid};
    for (int step = 0; step < max_fold_steps; ++step) {
        const uint32_t parent_pid = current->parent_pid;
        if (parent_pid == 0 ||
            std::find(visited.begin(), visited.end(), parent_pid) != visited.end()) {
            break;
        }
        const ProcessEntry* parent = find(tree, parent_pid);
        if (parent == nullptr) {
            break;
        }
        // The parent must be older: a younger one holds a reused pid.
        if (current->created == 0 || parent->created < 1 || parent->created > current->created) {
            break;
        }
        if (tree.studio_ancestors.contains(parent->pid) || is_studio_process(*parent) ||
            is_system_process(*parent) || is_launcher_process(*parent)) {
            break;
        }
        if (!share_installation(current->path, parent->path)) {
            break;
        }
        if (!identities.empty() && runs_other_identity(tree, *parent, *current, identities)) {
            break;
        }
        visited.push_back(parent->pid);
        current = parent;
    }
    return *current;
}

bool is_listable_process(uint32_t studio_pid, const ProcessTree& tree, const ProcessEntry& entry) {
    const ApplicationIdentity identity{entry.path, entry.bundle_id, entry.name};
    if (!identity_is_usable(identity) || entry.key == 0 || entry.path.empty() ||
        is_studio_process(entry)) {
        return false;
    }
    if (studio_pid == 0) {
        return true;
    }
    const ProcessEntry* current = &entry;
    for (int step = 0; step < max_listable_steps; ++step) {
        if (current->pid == studio_pid || current->parent_pid == studio_pid) {
            return false;
        }
        const ProcessEntry* parent = find(tree, current->parent_pid);
        if (parent == nullptr || current->parent_pid == 0 || current->parent_pid == current->pid) {
            return true;
        }
        current = parent;
    }
    return true;
}

}  // namespace tandra::audio
