#pragma once
// One running screen capture: a thread of its own, "tandra-screen", opens the capture's picture
// source, takes a picture once a frame interval and publishes the newest; the renderer only reads
// what it published and says how much it needs it, never waiting for the thread. A failure is
// shown as its text and the source is opened again a second later, so a window that closed is
// captured again once it is back.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "render/sources/capture_specs/capture_specs.h"
#include "render/sources/screen_capture/screen_grab.h"

namespace tandra::render {

inline constexpr const char* screen_capture_thread = "tandra-screen";

// How much the renderer needs the pictures: every frame, two a second (nothing draws the source
// right now), or none (it is shown nowhere).
enum class ScreenDemand : uint8_t { full, trickle, resting };

using GrabberOpener =
    std::function<std::expected<std::unique_ptr<ScreenGrabber>, ScreenError>(const CaptureSpec&)>;

// The frame interval of a rate: a rate that is not above 0 gives 16,666,666 ns; others are kept
// within 1 to 240 frames a second.
uint64_t screen_frame_interval_ns(double fps);

// Told on the capture's thread right after it published a new picture, outside its lock.
using ScreenFrameNotify = std::function<void()>;

class ScreenCapture {
  public:
    // Blocks until the thread's first attempt: its failure is the answer, except for a window
    // that is not open, which the capture keeps looking for every second. `notify` hears of every
    // picture published, the first one too.
    static std::expected<std::unique_ptr<ScreenCapture>, ScreenError> open(
        CaptureSpec spec, GrabberOpener opener, ScreenFrameNotify notify = {});
    // Stops the thread and waits for it.
    ~ScreenCapture();
    ScreenCapture(const ScreenCapture&) = delete;
    ScreenCapture& operator=(const ScreenCapture&) = delete;

    std::optional<ScreenPicture> latest() const;
    // Why the capture shows nothing new; none while it works.
    std::optional<std::string> error() const;
    void set_demand(ScreenDemand demand);
    void set_frame_rate(double fps);
    // Who hears of each picture published from now on; an empty one tells no one.
    void set_frame_notify(ScreenFrameNotify notify);

  private:
    struct Shared;
    explicit ScreenCapture(std::shared_ptr<Shared> shared);
    static void run(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace tandra::render
