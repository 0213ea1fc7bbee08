#pragma once
// The mixer thread "tandra-audio-mixer": runs `mix_period` every 10 ms on absolute deadlines of
// the monotonic clock, with denormals flushed to zero, until `stop` is set; at a real-time
// priority above the program clock's where the system allows it.

#include <chrono>
#include <functional>
#include <memory>

#include "audio/engine/audio_shared.h"
#include "audio/engine/mixer.h"
#include "base/channel.h"
#include "render/frame/clock_scheduling/clock_scheduling.h"

namespace tandra::audio {

// Where the mixer asks for its priority and how it reads its processor time; replaceable in
// tests. The mixer keeps its grant for its pacing and for periods whose work stays within their
// share of the processor (see real_time_share.h).
struct MixerScheduling {
    // None: the program clock's ladder, one real-time priority above the clock.
    std::shared_ptr<render::SchedulingCalls> calls;
    // None: the thread's own processor clock.
    std::function<std::chrono::nanoseconds()> processor_time;
};

void run_mixer(std::shared_ptr<AudioShared> shared, Receiver<MixerInputList> commands,
               std::shared_ptr<RingRegistry> rings, std::shared_ptr<RingRegistry> application_rings,
               Sender<Retired> disposal, const MixerScheduling& scheduling = {});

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
