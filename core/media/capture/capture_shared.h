#pragma once
// What a capture thread shares with the handle of its capture: the newest picture, the reason the
// capture ended, and the receivers of its pictures and sound.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "media/pictures/decoded_picture.h"
#include "media/slots/device_slot.h"

namespace tandra {

struct LatestPicture {
    SourcePicture picture;
    double time = 0;  // seconds since the capture began streaming
    uint32_t width = 0;
    uint32_t height = 0;
};

using FrameSink = std::function<void(const DecodedPictureRef&)>;
// Interleaved stereo float at 48000 Hz.
using SoundSink = std::function<void(std::span<const float>)>;
using FrameNotify = std::function<void()>;

struct CaptureSinks {
    FrameSink frames;
    SoundSink sound;
    FrameNotify notify;
};

struct CaptureShared {
    std::mutex error_lock;  // "error"
    std::optional<std::string> error;
    std::mutex latest_lock;  // "latest"
    std::shared_ptr<const LatestPicture> latest;
    // The sinks are called with their lock held, so replacing one waits for a running call.
    std::mutex sinks_lock;
    CaptureSinks sinks;
    std::atomic<uint64_t> frames = 0;
    std::atomic<bool> has_sound = false;
    std::atomic<bool> stop = false;
};

// The device slot's close, held until both the handle and the capture thread have let go.
struct DeviceGate {
    std::mutex lock;  // "device gate"
    std::optional<PendingWork> close;
};

}  // namespace tandra
