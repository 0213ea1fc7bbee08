#include "media/devices/device_list_cache.h"

#include <utility>

namespace tandra {

CaptureDeviceListCache::CaptureDeviceListCache(std::filesystem::path root,
                                               std::function<Clock::time_point()> now)
    : root_(std::move(root)), now_(std::move(now)) {}

std::vector<CaptureDevice> CaptureDeviceListCache::devices() {
    {
        std::lock_guard hold(lock_);
        if (last_) {
            const auto age = now_() - last_->first;
            if (age < device_list_lifetime) {  // negative when the clock went backwards
                return last_->second;
            }
        }
    }
    // The tree is read without the lock, so a slow read never holds up a fresh answer.
    std::vector<CaptureDevice> listed = list_capture_devices(root_);
    std::lock_guard hold(lock_);
    last_.emplace(now_(), listed);
    return listed;
}

std::vector<CaptureDevice> capture_devices_now() {
    static CaptureDeviceListCache cache;
    return cache.devices();
}

std::optional<std::string> resolve_device_path_now(std::string_view text,
                                                   std::optional<std::string_view> hint) {
    return resolve_device_path(text, hint, capture_devices_now());
}

}  // namespace tandra
