#pragma once
// The virtual camera as a v4l2loopback device: other programs open it as a webcam, the studio
// writes its pictures into it. The device is found among the video devices by its driver's name.
// Frames go out at the camera's own rate from a thread of their own: black before the program's
// first picture, the last picture again while none is new, each converted to the pixel format
// the device settled on (YUYV or NV12).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/error.h"
#include "base/thread.h"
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

enum class PixelFormat : uint8_t { yuyv, nv12 };

// How one frame lies in what the camera writes: rows `stride` bytes apart (NV12: the luma rows,
// the chroma plane right after them), `length` bytes a frame.
struct FrameLayout {
    PixelFormat format = PixelFormat::yuyv;
    uint32_t width = 2;
    uint32_t height = 2;
    uint64_t stride = 4;
    uint64_t length = 8;
    friend bool operator==(const FrameLayout&, const FrameLayout&) = default;
};

// The tightest layout of the format, rows without padding.
FrameLayout packed_layout(PixelFormat format, uint32_t width, uint32_t height);

// A picture lasts denominator / numerator seconds (each at least 1), to the nearest nanosecond.
std::chrono::nanoseconds frame_interval(uint32_t rate_numerator, uint32_t rate_denominator);

class LoopbackCamera final : public clock::VcamControl {
  public:
    ~LoopbackCamera() override;
    bool failed() override;
    // Keeps the program's picture (width × height packed 4:2:2) for the next frame due; a
    // picture of another length is ignored.
    void write(clock::SharedPicture picture) override;
    // Writes a frame when one is due on the camera's clock (the first at once, then one a frame
    // interval after the last, never two to catch up) and answers how long until the next is.
    // A short or failed write marks the camera failed; it writes nothing more.
    std::chrono::nanoseconds pace();
    // The thread "tandra-vcam" paces the camera until stopped (or the camera goes).
    void start_pacing();
    void stop_pacing();

    const std::string& device() const { return device_; }
    uint64_t frames_written() const { return written_.load(); }
    const FrameLayout& layout() const { return layout_; }
    std::chrono::nanoseconds interval() const { return interval_; }

  private:
    friend Result<std::unique_ptr<LoopbackCamera>> open_loopback_camera(
        const std::filesystem::path&, uint32_t, uint32_t, uint32_t, uint32_t, const Clock&);
    friend Result<std::unique_ptr<LoopbackCamera>> open_camera_file(
        const std::filesystem::path&, uint32_t, uint32_t, uint32_t, uint32_t, PixelFormat,
        const Clock&);
    LoopbackCamera(int fd, std::string device, FrameLayout layout,
                   std::chrono::nanoseconds interval, const Clock& clock);
    void convert(const std::vector<uint8_t>& picture);

    int fd_;
    std::string device_;
    FrameLayout layout_;
    std::chrono::nanoseconds interval_;
    const Clock& clock_;
    std::vector<uint8_t> black_;  // packed 4:2:2
    std::vector<uint8_t> frame_;  // what goes out, in the device's layout
    std::mutex mutex_;
    clock::SharedPicture latest_;  // under mutex_
    std::optional<std::chrono::nanoseconds> last_delivery_;  // the pacer's own
    std::atomic<bool> failed_{false};
    std::atomic<uint64_t> written_{0};
    std::condition_variable_any wake_;
    NamedThread pacer_;
};

// The first video device under `dev` (its "video<N>" files) whose driver is v4l2loopback, set to
// take width × height pictures (packed 4:2:2 asked; NV12 taken when the device keeps to it),
// told the frame rate when one is given (a device that keeps its own rate is not refused for
// it). "not available on this system" without one; the device's own error text when it refuses
// the size; a sentence naming the format when it settles on one the camera can't write.
Result<std::unique_ptr<LoopbackCamera>> open_loopback_camera(const std::filesystem::path& dev,
                                                             uint32_t width, uint32_t height,
                                                             uint32_t rate_numerator = 0,
                                                             uint32_t rate_denominator = 0,
                                                             const Clock& clock = system_clock());

// The same writer over a plain file that stands in for the device: made or emptied, each frame
// appended in the format given. The system's text when it cannot be opened.
Result<std::unique_ptr<LoopbackCamera>> open_camera_file(
    const std::filesystem::path& file, uint32_t width, uint32_t height,
    uint32_t rate_numerator = 30, uint32_t rate_denominator = 1,
    PixelFormat format = PixelFormat::yuyv, const Clock& clock = system_clock());

}  // namespace tandra::vcam
