#pragma once
// What the lip-sync runtime hears a pairing's microphone through: the audio engine's voice tap
// on a source (a ring of its mono 480-sample blocks, and the source's muted and live flags of
// each mixer cycle). Dropping a reader closes its tap.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace tandra::audio {
class AudioEngine;
}

namespace tandra::avatar {

class VoiceTapReader {
  public:
    virtual ~VoiceTapReader() = default;
    // Samples waiting now.
    virtual uint64_t readable() = 0;
    // The next `out.size()` samples, taken out of the ring; the caller has checked readable().
    virtual void take(std::span<float> out) = 0;
    virtual bool muted() const = 0;
    virtual bool live() const = 0;
};

// What the runtime asks of the audio engine.
class VoiceTaps {
  public:
    virtual ~VoiceTaps() = default;
    virtual std::unique_ptr<VoiceTapReader> open_voice_tap(const std::string& source) = 0;
};

// The audio engine's own voice taps; the engine must outlive what is opened on it.
std::shared_ptr<VoiceTaps> engine_voice_taps(std::shared_ptr<audio::AudioEngine> engine);

}  // namespace tandra::avatar
