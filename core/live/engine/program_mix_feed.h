#pragma once
// The program's sound fed into an encode: for each asked mixer track a tap of the audio engine
// (room for 100 blocks) and a thread "tandra-sound-track" + (track + 1) that hands its 10 ms
// blocks to the encode's sound inlet; track 99, the VOD-safe mix, comes from the process's VOD
// share of the engine, which feeds every output that takes it from one tap. Each thread ends when
// it is stopped, when the engine closes the tap, or when the encode no longer takes sound.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "audio/engine/audio_engine.h"
#include "base/error.h"
#include "output/engine/thread/audio_inlet.h"

namespace tandra::live {

inline constexpr size_t mix_tap_blocks = 100;

class ProgramMixFeed {
  public:
    ProgramMixFeed() = default;
    ProgramMixFeed(ProgramMixFeed&&) noexcept = default;
    ProgramMixFeed& operator=(ProgramMixFeed&&) noexcept = default;
    ~ProgramMixFeed() { stop(); }
    // Asks every thread to end and waits for them (each looks at least every 100 ms).
    void stop();

  private:
    friend Result<ProgramMixFeed> start_program_mix_feed(audio::AudioEngine& engine,
                                                         const output::AudioInletRef& inlet,
                                                         std::span<const uint64_t> tracks);
    friend Result<ProgramMixFeed> start_source_sound_feed(audio::AudioEngine& engine,
                                                          const output::AudioInletRef& inlet,
                                                          const std::string& source);
    std::shared_ptr<std::atomic<bool>> stopping_;
    std::vector<std::jthread> threads_;
};

// The next block of a tap, as the feed's thread waits for it: a time-out is a quiet spell of the
// mixer (late under load), never the tap's end.
using TapWait = std::function<Receiver<audio::TapBlock>::RecvResult(Receiver<audio::TapBlock>&)>;

// The loop of one feed's thread: hands each block of `tap` to `inlet` as sound of `track` until
// `stopping` is set, the engine closes the tap or the encode takes no more sound. Blocks come
// through `wait` (the thread's waits at most 100 ms at a time).
void feed_mix_track(Receiver<audio::TapBlock>& tap, const TapWait& wait,
                    const output::AudioInletRef& inlet, uint64_t track,
                    const std::atomic<bool>& stopping);

// An empty list feeds track 0. A thread the system refuses stops the ones already started and is
// the failure.
Result<ProgramMixFeed> start_program_mix_feed(audio::AudioEngine& engine,
                                              const output::AudioInletRef& inlet,
                                              std::span<const uint64_t> tracks);

// One source's own sound, as track 0 of the encode: a tap of the audio engine on that source
// (`source`: its id text; room for 100 blocks) and a thread "tandra-source-sound". A thread the
// system refuses is the failure.
Result<ProgramMixFeed> start_source_sound_feed(audio::AudioEngine& engine,
                                               const output::AudioInletRef& inlet,
                                               const std::string& source);

}  // namespace tandra::live
