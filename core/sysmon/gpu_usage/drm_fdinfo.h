#pragma once
// One DRM client's usage figures as the kernel writes them into the fdinfo file of an open device
// file: "drm-driver", "drm-client-id", "drm-pdev", and per engine "drm-engine-<name>: <n> ns" with
// an optional "drm-engine-capacity-<name>: <k>" (k engines of that kind on the card).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tandra::gpu_usage {

struct DrmClient {
    std::string driver;
    std::string pdev;  // the card's PCI location, "0000:01:00.0"
    uint64_t client_id = 0;
    std::map<std::string, uint64_t> engine_ns;  // busy time so far, by engine name
    std::map<std::string, uint32_t> capacity;   // engines of each kind, 1 when not said
    friend bool operator==(const DrmClient&, const DrmClient&) = default;
};

// Nothing for a file that is not a DRM client's (no "drm-driver" or no "drm-client-id"). Lines
// that do not read are skipped; a figure past 64 bits is not a figure.
std::optional<DrmClient> parse_drm_fdinfo(std::string_view text);

}  // namespace tandra::gpu_usage
