#include "gpu/library_procs.h"

#include <dlfcn.h>

#include <fmt/format.h>

#include "gpu/library.h"

namespace tandra::gpu {

Result<void> find_library_procs(std::span<const LibraryProc> procs) {
    const Library* library = TRY(gpu_library());
    // The library stays loaded for the process's life: this only finds its handle again.
    void* handle = dlopen(library->path().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!handle) {
        return fail(fmt::format("the graphics library is not loaded ({})", library->path()));
    }
    for (const LibraryProc& proc : procs) {
        *proc.address = dlsym(handle, fmt::format("wgpu{}", proc.name).c_str());
        if (!*proc.address) {
            dlclose(handle);
            return fail(
                fmt::format("the graphics library lacks wgpu{} ({})", proc.name, library->path()));
        }
    }
    dlclose(handle);  // drops only the reference taken above
    return {};
}

}  // namespace tandra::gpu
