#include "answers/ndi_runtime.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tandra {
namespace {

constexpr std::string_view library_names[] = {"libndi.so.6", "libndi.so.5", "libndi.so"};
constexpr std::string_view tools_folder = "/opt/ndi-tools";

}  // namespace

std::vector<std::string> ndi_runtime_folders(const std::vector<std::string>& runtime_dirs) {
    std::vector<std::string> folders;
    for (const std::string& dir : runtime_dirs) {
        if (!dir.empty()) {
            folders.push_back(dir);
        }
    }
    for (std::string_view system : {"/usr/lib", "/usr/lib/x86_64-linux-gnu", "/usr/local/lib",
                                    "/usr/lib64", "/opt/ndi/lib"}) {
        folders.emplace_back(system);
    }
    return folders;
}

NdiRuntimeState ndi_runtime_state(const std::vector<std::string>& folders,
                                  const std::function<bool(const std::string&)>& exists) {
    for (const std::string& folder : folders) {
        for (std::string_view name : library_names) {
            if (exists(folder + "/" + std::string(name))) {
                return NdiRuntimeState::not_loadable;
            }
        }
    }
    return exists(std::string(tools_folder)) ? NdiRuntimeState::tools_only
                                             : NdiRuntimeState::missing;
}

NdiRuntimeState local_ndi_runtime_state() {
    std::vector<std::string> dirs;
    for (const char* variable : {"NDI_RUNTIME_DIR_V6", "NDI_RUNTIME_DIR_V5"}) {
        if (const char* value = std::getenv(variable)) {
            dirs.emplace_back(value);
        }
    }
    return ndi_runtime_state(ndi_runtime_folders(dirs), [](const std::string& path) {
        std::error_code error;
        return std::filesystem::exists(path, error);
    });
}

std::string ndi_status_text(NdiRuntimeState state) {
    switch (state) {
        case NdiRuntimeState::ready:
            return "The NDI runtime is ready.";
        case NdiRuntimeState::missing:
            return "The NDI runtime isn't installed. Install the NDI runtime for Linux, then "
                   "restart the studio.";
        case NdiRuntimeState::not_loadable:
            return "An NDI runtime is installed, but this build of the studio can't load it. "
                   "Install a studio build with NDI support, then restart the studio.";
        case NdiRuntimeState::tools_only:
            return "NDI Tools are installed, but not the NDI runtime they need. Install the NDI "
                   "runtime for Linux, then restart the studio.";
    }
    return {};
}

}  // namespace tandra
