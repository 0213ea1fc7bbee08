#include "gpu/compute_procs.h"

namespace tandra::gpu {

namespace {

Result<ComputeProcs> resolve_compute_procs() {
    ComputeProcs procs;
    const LibraryProc slots[] = {TANDRA_COMPUTE_PROCS(TANDRA_LIBRARY_PROC_SLOT)};
    TRY(find_library_procs(slots));
    return procs;
}

}  // namespace

Result<const ComputeProcs*> compute_procs() {
    static const Result<ComputeProcs> procs = resolve_compute_procs();
    if (!procs) {
        return std::unexpected(procs.error());
    }
    return &*procs;
}

}  // namespace tandra::gpu
