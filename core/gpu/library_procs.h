#pragma once
// Functions looked up by name in the graphics library that gpu_library() has already loaded and
// checked, for the tables beyond procs.h's (which every device needs): each table lists its
// entries once and fills its function pointers through `find_library_procs`.

#include <span>

#include "base/error.h"

namespace tandra::gpu {

// One function of a table: its name without the "wgpu" prefix and where its address goes.
struct LibraryProc {
    const char* name;
    void** address;
};

// Fills every entry from the loaded library; the first missing function fails with its name.
Result<void> find_library_procs(std::span<const LibraryProc> procs);

}  // namespace tandra::gpu

// Table helpers: a field per entry, and the entry's slot for find_library_procs.
#define TANDRA_LIBRARY_PROC_FIELD(name, ret, args) ret(*name) args = nullptr;
#define TANDRA_LIBRARY_PROC_SLOT(name, ret, args) \
    ::tandra::gpu::LibraryProc{#name, reinterpret_cast<void**>(&procs.name)},
