#include "output/ndi/ndi_send_calls.h"

#include <dlfcn.h>

#include "render/sources/ndi_runtime/ndi_runtime_probe.h"

namespace tandra::ndi {

namespace {

template <typename Fn>
void find_entry(void* library, const char* name, Fn& entry, std::string& missing) {
    entry = reinterpret_cast<Fn>(dlsym(library, name));
    if (entry == nullptr && missing.empty()) {
        missing = name;
    }
}

}  // namespace

std::expected<std::shared_ptr<const NdiSendCalls>, std::string> load_ndi_send_calls(
    const std::string& path) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        return std::unexpected("the NDI® runtime at " + path +
                               " can't be loaded: " + (reason ? reason : "unknown loader error"));
    }
    auto calls = std::make_shared<NdiSendCalls>();
    calls->library = library;
    calls->path = path;
    std::string missing;
    find_entry(library, "NDIlib_initialize", calls->initialize, missing);
    find_entry(library, "NDIlib_send_create", calls->send_create, missing);
    find_entry(library, "NDIlib_send_destroy", calls->send_destroy, missing);
    find_entry(library, "NDIlib_send_send_video_v2", calls->send_video_v2, missing);
    find_entry(library, "NDIlib_send_send_audio_v2", calls->send_audio_v2, missing);
    find_entry(library, "NDIlib_send_get_no_connections", calls->send_get_no_connections,
               missing);
    find_entry(library, "NDIlib_send_clear_connection_metadata",
               calls->send_clear_connection_metadata, missing);
    find_entry(library, "NDIlib_send_add_connection_metadata",
               calls->send_add_connection_metadata, missing);
    find_entry(library, "NDIlib_find_create_v2", calls->find_create_v2, missing);
    find_entry(library, "NDIlib_find_destroy", calls->find_destroy, missing);
    find_entry(library, "NDIlib_find_get_current_sources", calls->find_get_current_sources,
               missing);
    find_entry(library, "NDIlib_find_wait_for_sources", calls->find_wait_for_sources, missing);
    if (!missing.empty()) {
        dlclose(library);
        return std::unexpected("the NDI® runtime at " + path + " has no " + missing +
                               "; install a newer NDI runtime");
    }
    calls->version = reinterpret_cast<abi::VersionFn>(dlsym(library, "NDIlib_version"));
    if (!calls->initialize()) {
        return std::unexpected(std::string(
            "the NDI® runtime doesn't start on this computer (its processor isn't supported)"));
    }
    return calls;
}

std::expected<std::shared_ptr<const NdiSendCalls>, std::string> ndi_send_runtime() {
    const render::NdiRuntimeProbe& probe = render::ndi_runtime_probe();
    if (probe.found != render::NdiRuntimeFound::loaded) {
        return std::unexpected(render::ndi_runtime_missing_text(probe));
    }
    static const auto calls = load_ndi_send_calls(probe.path);
    return calls;
}

}  // namespace tandra::ndi
