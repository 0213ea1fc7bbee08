#pragma once
// A voice tap: the audio engine's mixer writes a source's 480-sample voice blocks into a ring the
// lip-sync worker reads, with the source's muted and live flags of each mixer cycle. One writer,
// one reader; positions count modulo twice the capacity so a full ring and an empty one differ.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tandra::avatar {

inline constexpr size_t voice_tap_capacity = 24000;  // half a second at 48 kHz

struct VoiceTap {
    std::vector<float> ring = std::vector<float>(voice_tap_capacity, 0.0f);
    std::atomic<uint64_t> read{0};
    std::atomic<uint64_t> write{0};
    std::atomic<bool> muted{false};
    std::atomic<bool> live{false};
};

// Samples written and not yet read.
uint64_t voice_tap_available(uint64_t read, uint64_t write);
// The mixer's side: the block when at least its size is free, else dropped; gives whether it
// went in.
bool write_voice_block(VoiceTap& tap, std::span<const float> block);
// The reader's side: the next `out.size()` samples when that many are there.
bool read_voice_block(VoiceTap& tap, std::span<float> out);

// What the runtime asks of the audio engine: a tap on a source's voice (several a source are
// allowed). The engine keeps the taps it made and writes into them every mixer cycle.
class VoiceTaps {
  public:
    virtual ~VoiceTaps() = default;
    virtual std::shared_ptr<VoiceTap> open_voice_tap(const std::string& source) = 0;
    virtual void close_voice_tap(const std::shared_ptr<VoiceTap>& tap) = 0;
};

}  // namespace tandra::avatar
