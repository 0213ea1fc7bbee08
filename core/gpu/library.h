#pragma once
// Loading the GPU library (Dawn): found at run time with dlopen, refused unless its SHA-256 is the
// pinned build's, since our declarations of its structures are facts of that one build.

#include <optional>
#include <string>
#include <string_view>

#include "base/core_module.h"
#include "base/error.h"
#include "gpu/procs.h"

namespace tandra::gpu {

// The SHA-256 of the one build whose layouts webgpu_abi.h declares.
inline constexpr std::string_view pinned_library_sha256 =
    "3190c3777f2c07fcf6a0640833cbf5d0cde859dc53aed6d9083946d093198788";

class Library {
  public:
    // Opens the file at `path` after checking its SHA-256 against `sha256` (lower-case hex) and
    // resolves every function of the table. The library stays loaded until the process ends:
    // Dawn keeps threads and exit handlers that must not outlive its code.
    static Result<Library> open(const std::string& path, std::string_view sha256);

    const Procs& procs() const { return procs_; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    Procs procs_;
};

// The library's file name in an installation, beside the core's library.
inline constexpr std::string_view installed_library_name = "libwebgpu_wrapper.so";

// Where the library is looked for by a core at `core`: $TANDRA_GPU_LIBRARY when set, else beside
// the core's library, else, for a core run from the build tree, where scripts/setup puts it.
std::string library_path(const std::optional<CoreModule>& core);
// The same for this process's core.
std::string library_path();

// The process-wide library, loaded on first use from library_path() with the pinned SHA-256.
// A failure is remembered: every later call gives the same error.
Result<const Library*> gpu_library();

// Makes the environment Dawn's OpenGL ES back end needs without a display, for the variables
// that are not set: EGL_PLATFORM=surfaceless, and XDG_RUNTIME_DIR as an existing folder only
// this user may enter (Mesa refuses to start without one). Call before the first device.
void prepare_headless_environment();

// Sets EGL_PLATFORM to platform unless it holds one already (an empty value holds none), by
// replacing the value the program's start made for it, so that it is safe beside other threads.
void choose_egl_platform(const char* platform);

}  // namespace tandra::gpu
