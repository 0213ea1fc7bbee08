#pragma once
// The crash helper's "dumps": text files of every thread of the studio with its stack, each
// frame's function named, written from outside the studio with ptrace and libunwind's remote
// unwinder.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>

namespace tandra::crashhelper {

struct Written {
    int error = 0;            // errno of the failure, 0 when written
    std::uint64_t kib = 0;    // the file's size shifted right by 10
};

// Every thread held while its stack is unwound. `crashedTid` is marked in the file.
Written writeLiveStacks(pid_t pid, pid_t crashedTid, const std::string& path);
// Without unwinding: the threads with their names and states, and the memory map.
Written writeThreadsAndMap(pid_t pid, const std::string& path);

// A copy of every thread's registers and the live part of its stack, taken while the threads
// are held for that moment only; the stacks are then unwound from the copy.
struct Snapshot;
struct SnapshotDeleter {
    void operator()(Snapshot* snapshot) const;
};
using SnapshotPtr = std::unique_ptr<Snapshot, SnapshotDeleter>;
// Null with `error` set when it couldn't be taken.
SnapshotPtr takeSnapshot(pid_t pid, int& error);
Written writeSnapshotStacks(const Snapshot& snapshot, const std::string& path);

}  // namespace tandra::crashhelper
