#pragma once
// One NDI sender on the network: made under its name in the loaded runtime, fed pictures through
// a queue of one frame that its own thread ("tandra-ndi-tx " + name) sends, and sound sent on the
// caller's thread. A picture offered while the one before is still waiting is dropped and
// counted. The runtime's sender goes with the last handle, after its thread ended.

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output/ndi/ndi_send_calls.h"

namespace tandra::ndi {

// The FourCC table's order: NV12 (a full luma plane and interleaved chroma of half the rows,
// rounded up), then the 4-byte pixels.
enum class NdiPixelFormat : uint8_t { nv12, rgbx, rgba, bgra };

struct NdiVideoFrame {
    std::shared_ptr<const std::vector<uint8_t>> data;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rate_numerator = 60;
    uint32_t rate_denominator = 1;
    NdiPixelFormat format = NdiPixelFormat::nv12;
};

// The bytes a frame of that size and format takes, in 64 bits.
uint64_t ndi_frame_length(uint32_t width, uint32_t height, NdiPixelFormat format);

struct NdiSenderStats {
    uint64_t frames = 0;
    uint64_t dropped = 0;
    uint64_t audio_frames = 0;
    double longest_send_ms = 0;
    double average_send_ms = 0;
    int32_t connections = 0;
};

class NdiSender {
  public:
    // "the NDI runtime couldn't start a sender named "<name>" (is the name taken?)" when the
    // runtime refuses the name.
    static std::expected<std::shared_ptr<NdiSender>, std::string> create(
        std::shared_ptr<const NdiSendCalls> calls, std::string name);
    ~NdiSender();
    NdiSender(const NdiSender&) = delete;
    NdiSender& operator=(const NdiSender&) = delete;

    const std::string& name() const;
    // Queues the frame without waiting: false (and one more dropped) when a frame still waits.
    bool send_video(NdiVideoFrame frame);
    // Planar 32-bit float at `sample_rate`, `channels` planes of `samples_per_channel` each, sent
    // at once on the caller's thread with a timecode the runtime makes up; one more audio frame
    // counted. Nothing is sent for no channel, no sample or fewer floats than the planes need.
    void send_audio(std::span<const float> planar, int32_t channels, int32_t samples_per_channel,
                    int32_t sample_rate);
    // Replaces what every receiver is told as it connects.
    void set_connection_metadata(const std::string& xml);
    NdiSenderStats stats() const;

    struct State;

  private:
    explicit NdiSender(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// The sound tracks a sender announces: <tandra_audio_tracks> with one track element a label,
// channels "1-2", "3-4"... and the name with &, ", < and > written as entities.
std::string audio_tracks_xml(const std::vector<std::string>& labels);

}  // namespace tandra::ndi
