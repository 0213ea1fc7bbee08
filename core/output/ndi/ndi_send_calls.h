#pragma once
// The NDI runtime's calls a sender and discovery make, found in the library the runtime look-up
// loaded. The runtime is never linked: where it is missing every NDI output answers the look-up's
// sentence on what to install.

#include <expected>
#include <memory>
#include <string>

#include "render/sources/ndi_runtime/ndi_runtime_abi.h"

namespace tandra::ndi {

namespace abi = render::ndi_abi;

struct NdiSendCalls {
    void* library = nullptr;  // stays loaded for the rest of the process
    std::string path;
    abi::InitializeFn initialize = nullptr;
    abi::VersionFn version = nullptr;  // may be missing: the version is then not known
    abi::SendCreateFn send_create = nullptr;
    abi::SendDestroyFn send_destroy = nullptr;
    abi::SendVideoV2Fn send_video_v2 = nullptr;
    abi::SendAudioV2Fn send_audio_v2 = nullptr;
    abi::SendGetConnectionsFn send_get_no_connections = nullptr;
    abi::SendClearConnectionMetadataFn send_clear_connection_metadata = nullptr;
    abi::SendAddConnectionMetadataFn send_add_connection_metadata = nullptr;
    abi::FindCreateV2Fn find_create_v2 = nullptr;
    abi::FindDestroyFn find_destroy = nullptr;
    abi::FindGetCurrentSourcesFn find_get_current_sources = nullptr;
    abi::FindWaitForSourcesFn find_wait_for_sources = nullptr;
};

// Loads the library at `path`, finds every entry and starts the runtime; the error names what is
// missing or that the runtime would not start.
std::expected<std::shared_ptr<const NdiSendCalls>, std::string> load_ndi_send_calls(
    const std::string& path);

// The calls of the runtime this process's look-up loaded (found once); where none was loaded,
// the look-up's sentence on what to install.
std::expected<std::shared_ptr<const NdiSendCalls>, std::string> ndi_send_runtime();

}  // namespace tandra::ndi
