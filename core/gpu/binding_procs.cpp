#include "gpu/binding_procs.h"

#include "gpu/library_procs.h"

namespace tandra::gpu {

namespace {

Result<BindingProcs> resolve_binding_procs() {
    BindingProcs procs;
    const LibraryProc slots[] = {TANDRA_BINDING_PROCS(TANDRA_LIBRARY_PROC_SLOT)};
    TRY(find_library_procs(slots));
    return procs;
}

}  // namespace

Result<const BindingProcs*> binding_procs() {
    static const Result<BindingProcs> procs = resolve_binding_procs();
    if (!procs) {
        return std::unexpected(procs.error());
    }
    return &*procs;
}

}  // namespace tandra::gpu
