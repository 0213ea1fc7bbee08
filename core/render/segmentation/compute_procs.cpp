#include <dlfcn.h>

#include <fmt/format.h>

#include "gpu/library.h"
#include "render/segmentation/compute_abi.h"

namespace tandra::render {

namespace {

Result<ComputeProcs> resolve_compute_procs() {
    const gpu::Library* library = TRY(gpu::gpu_library());
    // The library stays loaded for the process's life: this only finds its handle again.
    void* handle = dlopen(library->path().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!handle) {
        return fail(fmt::format("the graphics library is not loaded ({})", library->path()));
    }
    ComputeProcs procs;
#define TANDRA_COMPUTE_PROC_LOAD(name, ret, args)                                           \
    procs.name = reinterpret_cast<ret(*) args>(dlsym(handle, "wgpu" #name));                \
    if (!procs.name) {                                                                      \
        dlclose(handle);                                                                    \
        return fail(                                                                        \
            fmt::format("the graphics library lacks wgpu{} ({})", #name, library->path())); \
    }
    TANDRA_COMPUTE_PROCS(TANDRA_COMPUTE_PROC_LOAD)
#undef TANDRA_COMPUTE_PROC_LOAD
    dlclose(handle);  // drops only the reference taken above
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

}  // namespace tandra::render
