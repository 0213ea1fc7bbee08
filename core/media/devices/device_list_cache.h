#pragma once
// The capture device listing reused for half a second: a settings page, a reconnect check and a
// gate asking one after the other read the device tree once.

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/devices/capture_devices.h"

namespace tandra {

inline constexpr std::chrono::milliseconds device_list_lifetime{500};

class CaptureDeviceListCache {
  public:
    using Clock = std::chrono::steady_clock;

    explicit CaptureDeviceListCache(std::filesystem::path root = "/",
                                    std::function<Clock::time_point()> now = &Clock::now);

    // The last listing while it is under half a second old (a clock that went backwards counts
    // as fresh), else a new one. Two callers that find it stale each list and store theirs.
    std::vector<CaptureDevice> devices();

  private:
    std::filesystem::path root_;
    std::function<Clock::time_point()> now_;
    std::mutex lock_;
    std::optional<std::pair<Clock::time_point, std::vector<CaptureDevice>>> last_;
};

// This system's devices through the process-wide cache.
std::vector<CaptureDevice> capture_devices_now();

// resolve_device_path among the devices listed now.
std::optional<std::string> resolve_device_path_now(std::string_view text,
                                                   std::optional<std::string_view> hint);

}  // namespace tandra
