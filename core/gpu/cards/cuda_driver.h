#pragma once
// Asking NVIDIA's CUDA driver library, opened at run time, which devices it sees (name, PCI slot,
// memory, compute capability, ordinal) and which driver version is installed. Linux gives no
// LUIDs, so devices are matched to cards by PCI slot. The failure texts name the driver's error
// and, since the driver applies it, the CUDA_VISIBLE_DEVICES value when one is set.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "gpu/cards/video_engines.h"

namespace tandra::gpu {

inline constexpr std::string_view cuda_driver_library = "libcuda.so.1";

// "CUDA_ERROR_NO_DEVICE" and the other known results; empty for the rest.
std::string_view cuda_error_name(int status);

// "; CUDA_VISIBLE_DEVICES is set to \"<value>\"" when set (even empty), else empty.
std::string cuda_visible_devices_note(const std::optional<std::string>& value);
std::optional<std::string> cuda_visible_devices();

// "<what> (error <status>[, <name>])<note>".
std::string cuda_status_text(std::string_view what, int status, std::string_view note);

// A device with what else the driver says of it.
struct CudaDriverDevice {
    CudaDevice device;
    std::string name;           // empty when the driver does not say
    uint64_t total_memory = 0;  // bytes; 0 when the driver does not say
    std::optional<std::pair<int32_t, int32_t>> compute_capability;  // major at least 1
};
using CudaDriverInventory = std::expected<std::vector<CudaDriverDevice>, std::string>;

// The devices the library at `path` sees, in ordinal order; an ordinal the driver won't give is
// left out. The library stays loaded after a probe that worked.
CudaDriverInventory probe_cuda_devices(const std::string& path = std::string(cuda_driver_library));
// The same, as the card matching reads it.
CudaInventory probe_cuda(const std::string& path = std::string(cuda_driver_library));

// (major, minor) of the driver: 12040 is (12, 4); none without the library, its entry point or
// a positive version.
std::optional<std::pair<int32_t, int32_t>> probe_cuda_driver_version(
    const std::string& path = std::string(cuda_driver_library));

// The driver version, asked once per process.
std::optional<std::pair<int32_t, int32_t>> cuda_driver_version();

}  // namespace tandra::gpu
