#pragma once
// The virtual camera as a v4l2loopback device: other programs open it as a webcam, the studio
// writes its pictures into it. The device is found among the video devices by its driver's name.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"
#include "clock/delivery/vcam_slot.h"

namespace tandra::vcam {

inline constexpr std::string_view not_available = "not available on this system";
inline constexpr std::string_view loopback_driver = "v4l2 loopback";

// The picture form the camera takes from a canvas: its size brought down to at most 1080 lines
// keeping its shape, each side even and at least 2, and its frame rate with a numerator or
// denominator of 0 raised to 1.
struct CameraForm {
    uint32_t width = 2;
    uint32_t height = 2;
    uint32_t rate_numerator = 1;
    uint32_t rate_denominator = 1;
    friend bool operator==(const CameraForm&, const CameraForm&) = default;
};

CameraForm camera_form(uint32_t width, uint32_t height, uint32_t rate_numerator,
                       uint32_t rate_denominator);

class LoopbackCamera final : public clock::VcamControl {
  public:
    ~LoopbackCamera() override;
    bool failed() override;
    // Writes one whole picture; a short or failed write marks the camera failed.
    void write(clock::SharedPicture picture) override;
    const std::string& device() const { return device_; }
    uint64_t frames_written() const { return written_.load(); }

  private:
    friend Result<std::unique_ptr<LoopbackCamera>> open_loopback_camera(
        const std::filesystem::path&, uint32_t, uint32_t, uint32_t, uint32_t);
    friend Result<std::unique_ptr<LoopbackCamera>> open_camera_file(const std::filesystem::path&,
                                                                    uint32_t, uint32_t);
    LoopbackCamera(int fd, std::string device, uint64_t length)
        : fd_(fd), device_(std::move(device)), length_(length) {}
    int fd_;
    std::string device_;
    uint64_t length_;
    std::atomic<bool> failed_{false};
    std::atomic<uint64_t> written_{0};
};

// The first video device under `dev` (its "video<N>" files) whose driver is v4l2loopback, set to
// take width × height packed 4:2:2 pictures, told the frame rate when one is given (a device
// that keeps its own rate is not refused for it). "not available on this system" without one;
// the device's own error text when it refuses the size.
Result<std::unique_ptr<LoopbackCamera>> open_loopback_camera(const std::filesystem::path& dev,
                                                             uint32_t width, uint32_t height,
                                                             uint32_t rate_numerator = 0,
                                                             uint32_t rate_denominator = 0);

// The same writer over a plain file that stands in for the device (tests): made or emptied, each
// picture appended. The system's text when it cannot be opened.
Result<std::unique_ptr<LoopbackCamera>> open_camera_file(const std::filesystem::path& file,
                                                         uint32_t width, uint32_t height);

}  // namespace tandra::vcam
