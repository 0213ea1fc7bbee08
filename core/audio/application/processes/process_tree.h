#pragma once
// An index over one process snapshot, and the walks over it: a process's subtree, the
// application a helper process belongs to, and whether a process may be listed.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "audio/application/identity.h"
#include "audio/application/processes/process_entry.h"

namespace tandra::audio {

// Borrows the snapshot it was built from: the entries must outlive the tree.
struct ProcessTree {
    std::map<uint32_t, const ProcessEntry*> by_pid;  // pid 0 left out; the first entry of a pid
    std::map<uint32_t, std::vector<const ProcessEntry*>> children;  // in snapshot order
    std::set<uint32_t> studio_ancestors;  // the studio, its parent and their ancestors
};

ProcessTree build_process_tree(const std::vector<ProcessEntry>& entries, uint32_t studio_pid,
                               uint32_t studio_parent_pid);

// The entry, then all its descendants breadth first, each once.
std::vector<const ProcessEntry*> process_subtree(const ProcessTree& tree,
                                                 const ProcessEntry& entry);

// The older process of the same installation this one was started by, climbing at most 8
// parents; never into the studio, a system process or a launcher, and never past a parent that
// already runs another of `identities`. The entry itself when it folds into none.
const ProcessEntry& fold_into_application(const ProcessTree& tree, const ProcessEntry& entry,
                                          const std::vector<ApplicationIdentity>& identities);

// A usable, readable process that is neither the studio nor started by it.
bool is_listable_process(uint32_t studio_pid, const ProcessTree& tree, const ProcessEntry& entry);

}  // namespace tandra::audio
