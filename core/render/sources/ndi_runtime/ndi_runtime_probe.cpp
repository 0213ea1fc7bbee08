#include "render/sources/ndi_runtime/ndi_runtime_probe.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tandra::render {

namespace {

// The runtime's file names, newest first.
constexpr std::string_view runtime_v6 = "libndi.so.6";
constexpr std::string_view runtime_v5 = "libndi.so.5";

std::string environment_text(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string in_folder(const std::string& folder, std::string_view file) {
    return (std::filesystem::path(folder) / file).string();
}

bool is_file_path(const std::string& candidate) {
    return candidate.find('/') != std::string::npos;
}

std::string loader_error() {
    const char* text = dlerror();
    return text ? std::string(text) : std::string("unknown loader error");
}

}  // namespace

NdiLookupPlaces ndi_lookup_places_from_environment() {
    return {environment_text("TANDRA_NDI_LIBRARY"), environment_text("NDI_RUNTIME_DIR_V6"),
            environment_text("NDI_RUNTIME_DIR_V5")};
}

std::vector<std::string> ndi_library_candidates(const NdiLookupPlaces& places) {
    std::vector<std::string> candidates;
    if (!places.library_file.empty()) {
        candidates.push_back(places.library_file);
    }
    if (!places.runtime_dir_v6.empty()) {
        candidates.push_back(in_folder(places.runtime_dir_v6, runtime_v6));
    }
    if (!places.runtime_dir_v5.empty()) {
        candidates.push_back(in_folder(places.runtime_dir_v5, runtime_v5));
    }
    candidates.emplace_back(runtime_v6);
    candidates.emplace_back(runtime_v5);
    return candidates;
}

NdiRuntimeProbe probe_ndi_runtime(const NdiLookupPlaces& places) {
    NdiRuntimeProbe probe;
    for (const std::string& candidate : ndi_library_candidates(places)) {
        std::error_code ignored;
        // A bare name is searched by the loader; a path that is not there is simply not found.
        if (is_file_path(candidate) && !std::filesystem::exists(candidate, ignored)) {
            continue;
        }
        void* library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            if (is_file_path(candidate) && probe.found == NdiRuntimeFound::nothing) {
                probe = {NdiRuntimeFound::failed_to_load, candidate, loader_error()};
            }
            continue;
        }
        if (dlsym(library, "NDIlib_initialize") == nullptr) {
            dlclose(library);
            if (probe.found == NdiRuntimeFound::nothing) {
                probe = {NdiRuntimeFound::failed_to_load, candidate,
                         "it has no NDIlib_initialize: not the NDI runtime"};
            }
            continue;
        }
        // Kept loaded: the receivers use it for the rest of the process.
        return {NdiRuntimeFound::loaded, candidate, {}};
    }
    return probe;
}

const NdiRuntimeProbe& ndi_runtime_probe() {
    static const NdiRuntimeProbe probe = probe_ndi_runtime(ndi_lookup_places_from_environment());
    return probe;
}

bool ndi_runtime_loaded() {
    return ndi_runtime_probe().found == NdiRuntimeFound::loaded;
}

std::string ndi_runtime_missing_text(const NdiRuntimeProbe& probe) {
    const std::string runtime(ndi_runtime_download_address);
    if (probe.found == NdiRuntimeFound::failed_to_load) {
        return "NDI® is installed on this computer but Tandra Studio couldn't load it. Reinstall "
               "the free NDI runtime (" +
               runtime + "), then restart Tandra Studio.";
    }
    // NDI Tools carries no runtime copies of its own on this system: not found is not installed.
    return "NDI® isn't installed on this computer. Install the free NDI runtime (" + runtime +
           ") or NDI Tools (" + std::string(ndi_tools_address) + "), then restart Tandra Studio.";
}

std::optional<std::string> ndi_source_status_without_receiver(std::string_view sender_name,
                                                              const NdiRuntimeProbe& probe) {
    if (sender_name.empty()) {
        return std::string(ndi_choose_sender_text);
    }
    if (probe.found != NdiRuntimeFound::loaded) {
        return ndi_runtime_missing_text(probe);
    }
    return std::nullopt;
}

}  // namespace tandra::render
