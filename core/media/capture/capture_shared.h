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

#include "base/uuid.h"
#include "media/pictures/planes_picture.h"
#include "media/slots/device_slot.h"

namespace tandra {

struct LatestPicture {
    SourcePicture picture;
    double time = 0;  // seconds since the capture began streaming
    uint32_t width = 0;
    uint32_t height = 0;
    // The capture's count of this frame, which a capture gives each frame it publishes; none for
    // pictures that are not a capture's.
    std::optional<uint64_t> number = std::nullopt;
};

using FrameSink = std::function<void(const PlanesPictureRef&)>;
// Interleaved stereo float at 48000 Hz.
using SoundSink = std::function<void(std::span<const float>)>;
using FrameNotify = std::function<void()>;

struct CaptureSinks {
    FrameSink frames;
    SoundSink sound;
    FrameNotify notify;
    // The source whose sound `sound` takes: it counts as carried from the first block on.
    std::optional<Uuid> sound_source = std::nullopt;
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
    // Whether the frame pass shows the capture's picture: while it does not, frames are read and
    // decoded (a decoder's later frames need its earlier ones) but none is converted or published.
    std::atomic<bool> picture_wanted = true;
    std::atomic<bool> stop = false;
};

// Hands one block of the capture's sound to its sink, if any, first marking the sink's source as
// carried. Called by the capture's readers only.
void deliver_capture_sound(CaptureShared& shared, std::span<const float> block);

// The device slot's close, held until both the handle and the capture thread have let go.
struct DeviceGate {
    std::mutex lock;  // "device gate"
    std::optional<PendingWork> close;
};

}  // namespace tandra
