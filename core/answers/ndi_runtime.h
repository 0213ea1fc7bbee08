#pragma once
// Whether this computer has an NDI runtime the studio can use, and what to tell the user. The
// studio loads no NDI runtime on this system: an installed one is found and named, never used,
// and the answer comes at once, without waiting for discovery.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tandra {

enum class NdiRuntimeState {
    // Loaded and usable.
    ready,
    // No runtime library on this computer.
    missing,
    // A runtime library is there, but the studio can't load it.
    not_loadable,
    // Only the NDI Tools programs are installed, without the runtime.
    tools_only,
};

// The folders where a runtime library is looked for: those the runtime's installer names in
// `runtime_dirs` (the environment's NDI_RUNTIME_DIR_V6 and NDI_RUNTIME_DIR_V5), then the system's
// library folders.
std::vector<std::string> ndi_runtime_folders(const std::vector<std::string>& runtime_dirs);

// `exists` answers whether a file is there. The state on this system: missing without a runtime
// library; not loadable with one; tools only when the NDI Tools' folder is there without one.
NdiRuntimeState ndi_runtime_state(const std::vector<std::string>& folders,
                                  const std::function<bool(const std::string&)>& exists);

// The state of this computer, found by looking at its files.
NdiRuntimeState local_ndi_runtime_state();

// The sentence shown in the NDI source's settings and menus for the state.
std::string ndi_status_text(NdiRuntimeState state);

}  // namespace tandra
