#pragma once
// The NDI runtime as every NDI part of the program calls it: one record per process with the
// runtime's 23 entries, resolved by name in a fixed order when the library is loaded, its
// version and the file it came from. A library that lacks any entry, runs on no processor of
// this computer or does not start is refused and unloaded, and the next candidate is tried. The
// record is made on first use and kept (never unloaded) for the rest of the process.

#include <array>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "render/sources/ndi_runtime/ndi_runtime_abi.h"

namespace tandra::render {

// The entries in the order they are resolved (and kept).
inline constexpr std::array<std::string_view, 23> ndi_runtime_entries = {
    "NDIlib_initialize",
    "NDIlib_version",
    "NDIlib_is_supported_CPU",
    "NDIlib_find_create_v2",
    "NDIlib_find_destroy",
    "NDIlib_find_get_current_sources",
    "NDIlib_find_wait_for_sources",
    "NDIlib_recv_create_v3",
    "NDIlib_recv_destroy",
    "NDIlib_recv_connect",
    "NDIlib_recv_capture_v2",
    "NDIlib_recv_free_video_v2",
    "NDIlib_recv_free_audio_v2",
    "NDIlib_recv_free_metadata",
    "NDIlib_recv_get_no_connections",
    "NDIlib_recv_get_performance",
    "NDIlib_send_create",
    "NDIlib_send_destroy",
    "NDIlib_send_send_video_v2",
    "NDIlib_send_send_audio_v2",
    "NDIlib_send_get_no_connections",
    "NDIlib_send_clear_connection_metadata",
    "NDIlib_send_add_connection_metadata",
};

inline constexpr std::string_view ndi_unknown_version = "(unknown version)";

struct NdiRuntime {
    std::string path;     // the candidate it was loaded from, as it stood in the list
    std::string version;  // "(unknown version)" when the runtime gives none
    void* library = nullptr;
    ndi_abi::InitializeFn initialize = nullptr;
    ndi_abi::VersionFn version_text = nullptr;
    ndi_abi::IsSupportedCpuFn is_supported_cpu = nullptr;
    ndi_abi::FindCreateV2Fn find_create_v2 = nullptr;
    ndi_abi::FindDestroyFn find_destroy = nullptr;
    ndi_abi::FindGetCurrentSourcesFn find_get_current_sources = nullptr;
    ndi_abi::FindWaitForSourcesFn find_wait_for_sources = nullptr;
    ndi_abi::RecvCreateV3Fn recv_create_v3 = nullptr;
    ndi_abi::RecvDestroyFn recv_destroy = nullptr;
    ndi_abi::RecvConnectFn recv_connect = nullptr;
    ndi_abi::RecvCaptureV2Fn recv_capture_v2 = nullptr;
    ndi_abi::RecvFreeVideoV2Fn recv_free_video_v2 = nullptr;
    ndi_abi::RecvFreeAudioV2Fn recv_free_audio_v2 = nullptr;
    ndi_abi::RecvFreeMetadataFn recv_free_metadata = nullptr;
    ndi_abi::RecvGetNoConnectionsFn recv_get_no_connections = nullptr;
    ndi_abi::RecvGetPerformanceFn recv_get_performance = nullptr;
    ndi_abi::SendCreateFn send_create = nullptr;
    ndi_abi::SendDestroyFn send_destroy = nullptr;
    ndi_abi::SendVideoV2Fn send_video_v2 = nullptr;
    ndi_abi::SendAudioV2Fn send_audio_v2 = nullptr;
    ndi_abi::SendGetConnectionsFn send_get_no_connections = nullptr;
    ndi_abi::SendClearConnectionMetadataFn send_clear_connection_metadata = nullptr;
    ndi_abi::SendAddConnectionMetadataFn send_add_connection_metadata = nullptr;
};

// Why no runtime could be had: some candidate was there but unusable (each failure as the path,
// ": " and why, joined by "; "), or none was there at all (the list searched).
struct NdiLoadError {
    bool installed = false;
    std::string details;
    std::vector<std::string> searched;
};

// Tries the candidates in order; the first that loads and passes every check is kept loaded.
// A candidate path that is not on disk is skipped silently, and so is a bare name the loader's
// own search doesn't find.
std::expected<NdiRuntime, NdiLoadError> load_ndi_runtime(std::span<const std::string> candidates);

// The one line said on standard error: "ndi: an NDI runtime is installed but didn't load (...);
// reinstall it from ..." or "ndi: no NDI runtime (libndi.so.6 isn't installed; looked in ...);
// install it from ...".
std::string ndi_load_error_text(const NdiLoadError& error);

// Whether a loader's failure means the library is simply not there.
bool is_not_found_failure(std::string_view text);

// This process's runtime, looked for once (in the places the environment names, then the
// loader's search) and said on standard error ("ndi: loaded NDI runtime <version> from <path>"
// or the failure's line); else the short reason: the details of a runtime that didn't load, or
// "libndi.so.6 isn't installed".
std::expected<const NdiRuntime*, std::string> ndi_runtime();

// A text as the runtime takes it: every NUL removed (the result's c_str() ends it).
std::string to_c_string_without_nuls(std::string_view text);

}  // namespace tandra::render
