#include "gpu/library.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include <fmt/format.h>

#include "base/core_module.h"
#include "gpu/sha256.h"

#ifndef TANDRA_GPU_LIBRARY_DEFAULT
#error "TANDRA_GPU_LIBRARY_DEFAULT names where scripts/setup installs the GPU library"
#endif

namespace tandra::gpu {

namespace {

std::unexpected<Error> not_installed(const std::string& path, std::string_view why) {
    return fail(fmt::format("the graphics library is not installed ({}: {})", path, why));
}

}  // namespace

Result<Library> Library::open(const std::string& path, std::string_view sha256) {
    auto digest = file_sha256(path);
    if (!digest) {
        return not_installed(path, digest.error().message);
    }
    if (*digest != sha256) {
        return fail(fmt::format(
            "the graphics library is not the expected build ({}: SHA-256 {}, expected {})", path,
            *digest, sha256));
    }
    // RTLD_LOCAL keeps its symbols (and its own copy of the C++ library's) out of ours.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        return not_installed(path, why ? why : "dlopen failed");
    }
    Library library;
    library.path_ = path;
#define TANDRA_WGPU_PROC_LOAD(name, ret, args)                                                \
    library.procs_.name = reinterpret_cast<ret(*) args>(dlsym(handle, "wgpu" #name));         \
    if (!library.procs_.name) {                                                               \
        return fail(fmt::format("the graphics library lacks wgpu{} ({})", #name, path));      \
    }
    TANDRA_WGPU_PROCS(TANDRA_WGPU_PROC_LOAD)
#undef TANDRA_WGPU_PROC_LOAD
    return library;
}

std::string library_path(const std::optional<CoreModule>& core) {
    if (const char* path = std::getenv("TANDRA_GPU_LIBRARY"); path && *path) {
        return path;
    }
    return core_file(core, installed_library_name, TANDRA_GPU_LIBRARY_DEFAULT).string();
}

std::string library_path() {
    return library_path(this_core_module());
}

Result<const Library*> gpu_library() {
    static std::once_flag once;
    static Result<Library> loaded = fail("not loaded");
    std::call_once(once, [] {
        // The graphics library loads the Vulkan loader and EGL with its driver each time it looks
        // for cards or makes a device, and unloads them with the last instance; a thread that
        // used them keeps their thread-local clean-up, which then runs code that is gone when the
        // thread ends. Held here, they stay loaded for the process.
        for (const char* kept : {"libvulkan.so.1", "libEGL.so.1", "libEGL_mesa.so.0"}) {
            (void)dlopen(kept, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        }
        loaded = Library::open(library_path(), pinned_library_sha256);
    });
    if (!loaded) {
        return std::unexpected(loaded.error());
    }
    return &*loaded;
}

namespace {

// The runtime folder the graphics library needs, set as the program starts while it is one
// thread (setenv beside another thread's getenv can crash), and again by the call below if it
// went missing since.
void prepare_runtime_folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    if (runtime && *runtime && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode)) {
        return;
    }
    std::string folder = fmt::format("{}/tandra-runtime-{}",
                                     std::filesystem::temp_directory_path().string(), getuid());
    mkdir(folder.c_str(), 0700);
    chmod(folder.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

[[maybe_unused]] const bool runtime_folder_prepared = [] {
    prepare_runtime_folder();
    // The platform is chosen later, by the first renderer or card listing, and that may run on
    // any thread. Adding a variable then would grow the environment's table under another
    // thread's getenv; replacing a value only swaps one pointer. So the variable is made here,
    // empty (which EGL reads as unset, as do the programs started from this one).
    if (std::getenv("EGL_PLATFORM") == nullptr) {
        setenv("EGL_PLATFORM", "", 1);
    }
    return true;
}();

}  // namespace

void choose_egl_platform(const char* platform) {
    if (const char* chosen = std::getenv("EGL_PLATFORM"); chosen == nullptr || *chosen == '\0') {
        setenv("EGL_PLATFORM", platform, 1);
    }
}

void prepare_headless_environment() {
    choose_egl_platform("surfaceless");
    prepare_runtime_folder();
}

}  // namespace tandra::gpu
