#pragma once
// The mixer thread "tandra-audio-mixer": runs `mix_period` every 10 ms on absolute deadlines of
// the monotonic clock, with denormals flushed to zero, until `stop` is set; at a real-time
// priority above the program clock's where the system allows it.

#include <memory>

#include "audio/engine/audio_shared.h"
#include "audio/engine/mixer.h"
#include "base/channel.h"

namespace tandra::audio {

void run_mixer(std::shared_ptr<AudioShared> shared, Receiver<MixerInputList> commands,
               std::shared_ptr<RingRegistry> rings, std::shared_ptr<RingRegistry> application_rings,
               Sender<Retired> disposal);

// Sets the calling thread to flush denormal results and inputs to zero while it lives, so quiet
// filter tails never slow the mixer down.
class FlushDenormals {
  public:
    FlushDenormals();
    ~FlushDenormals();
    FlushDenormals(const FlushDenormals&) = delete;
    FlushDenormals& operator=(const FlushDenormals&) = delete;

  private:
    unsigned previous_ = 0;
};

}  // namespace tandra::audio
