#pragma once
// What an NDI source needs of a receiver: made for a sender's name and a bandwidth, it hands the
// newest video frame without waiting, says whether a picture is flowing, and lends its sound to
// listeners. The frame step works through this interface only, so it runs with a stand-in as
// well as with the runtime's own receiver.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/sources/ndi_listeners/ndi_listeners.h"

namespace tandra::render {

// What the receiver asks the sender for.
enum class NdiBandwidth : uint8_t { full = 0, lowest = 1, audio_only = 2 };

// One video frame in blue, green, red, alpha byte order: `height` rows, `stride` bytes apart.
struct NdiVideoFrame {
    std::shared_ptr<const std::vector<uint8_t>> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t stride = 0;
    bool has_alpha = false;  // else the fourth byte of each pixel means nothing
};

struct NdiReceiverStatus {
    bool picture_flowing = false;
    std::optional<std::string> text;  // the receiver's own words on what is wrong
};

// What a receiver saw since it started, as the inspector's NDI rows show it.
struct NdiReceiverSeen {
    uint16_t audio_channels = 0;         // of the last sound frame that held samples
    uint32_t audio_rate = 0;             // of that frame, in hertz; a negative rate counts as 0
    bool connected = false;              // the last look at the connection found the sender
    std::optional<std::string> error;    // what the user is told; none while all is well
    uint32_t height = 0;                 // of the last picture; 0 before the first
    std::optional<std::string> suggest;  // the wanted source on another machine, while missing
    std::vector<std::string> track_names;
    uint64_t video_frames = 0;  // pictures taken since the receiver started
    uint32_t width = 0;
    uint64_t audio_frames = 0;  // sound frames with samples since the receiver started
    // Since the last picture, at the moment of asking; none before the first.
    std::optional<std::chrono::milliseconds> since_last_frame;
};

class NdiReceiver {
  public:
    virtual ~NdiReceiver() = default;
    // The newest frame that arrived since the last call; none when nothing new came. Never waits.
    virtual std::optional<NdiVideoFrame> newest_video() = 0;
    virtual NdiReceiverStatus status() = 0;
    // What the receiver itself counted since it started, shared by every user of its sender;
    // none from a receiver that keeps no such record (the frame step then counts its own).
    virtual std::optional<NdiReceiverSeen> seen() const { return std::nullopt; }
    // Where the receiver hands each sound frame, its channels interleaved (deliver_ndi_sound);
    // each listener picks its channel pair.
    virtual std::shared_ptr<NdiReceiverListeners> sound() = 0;
};

// Makes a receiver for a sender, or says why it can't.
using NdiReceiverMaker = std::function<std::expected<std::unique_ptr<NdiReceiver>, std::string>(
    std::string_view sender, NdiBandwidth bandwidth)>;

}  // namespace tandra::render
