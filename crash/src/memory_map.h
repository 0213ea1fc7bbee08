#pragma once
// The process's own memory map (/proc/self/maps) read with plain system calls into static
// storage, so that the crash path can name the module an address lies in without allocating.

#include <cstddef>
#include <cstdint>

namespace tandra::crashmap {

struct Region {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    const char* path = nullptr;  // inside the snapshot; empty for anonymous memory
    std::size_t pathLength = 0;
};

// One snapshot serves every thread: taken and read under this lock (a spin lock: the crash path
// may not block on anything the crashing code could hold).
void lockMap();
void unlockMap();

// Reads the whole map into the snapshot (what doesn't fit in 1 MiB is left out). False when it
// couldn't be read.
bool readSnapshot();
// Calls `visit(region, context)` for each line of the snapshot, in address order, until it
// answers false.
void forEachRegion(bool (*visit)(const Region&, void*), void* context);
// The file the address lies in: its lowest mapped address and its file name (no folder), cut to
// `nameBytes - 1`. False when the address is in no file's mapping.
bool moduleOf(std::uint64_t address, std::uint64_t& base, char* name, std::size_t nameBytes);

}  // namespace tandra::crashmap
