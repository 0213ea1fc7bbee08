#include "gpu/surface/surface_procs.h"

#include <dlfcn.h>

#include <fmt/format.h>

#include "gpu/library.h"

namespace tandra::gpu {

namespace {

Result<SurfaceProcs> resolve() {
    const Library* library = TRY(gpu_library());
    // The library stays loaded for the process's life: this only finds its handle again.
    void* handle = dlopen(library->path().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!handle) {
        return fail(fmt::format("the graphics library is not loaded ({})", library->path()));
    }
    SurfaceProcs procs;
#define TANDRA_SURFACE_PROC_LOAD(name, ret, args)                                           \
    procs.name = reinterpret_cast<ret(*) args>(dlsym(handle, "wgpu" #name));                \
    if (!procs.name) {                                                                      \
        dlclose(handle);                                                                    \
        return fail(                                                                        \
            fmt::format("the graphics library lacks wgpu{} ({})", #name, library->path())); \
    }
    TANDRA_SURFACE_PROCS(TANDRA_SURFACE_PROC_LOAD)
#undef TANDRA_SURFACE_PROC_LOAD
    dlclose(handle);  // drops only the reference taken above
    return procs;
}

}  // namespace

Result<const SurfaceProcs*> surface_procs() {
    static const Result<SurfaceProcs> procs = resolve();
    if (!procs) {
        return std::unexpected(procs.error());
    }
    return &*procs;
}

}  // namespace tandra::gpu
