#pragma once
// The program's sound fed into an encode: for each asked mixer track a tap of the audio engine
// (room for 100 blocks) and a thread "tandra-sound-track" + (track + 1) that hands its 10 ms
// blocks to the encode's sound inlet; track 99, the VOD-safe mix, comes from the process's VOD
// share of the engine, which feeds every output that takes it from one tap. Each thread ends when
// it is stopped, when it has handed the sound up to the instant it was asked to finish at, when
// the engine closes the tap, or when the encode no longer takes sound.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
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

// How long after the instant a feed finishes at it waits for the mixer's sound of that instant,
// on a starved machine late by a few hundred milliseconds: only a stalled mixer takes longer.
inline constexpr std::chrono::milliseconds feed_finish_grace{3000};

// When a feed's threads end: at once when `stopping`, else once they have handed a block that
// reaches `until_ns` (the steady clock's nanoseconds; the largest value: never), or once the
// clock has passed it by `feed_finish_grace`.
struct FeedEnd {
    std::atomic<bool> stopping{false};
    std::atomic<int64_t> until_ns{std::numeric_limits<int64_t>::max()};
    // The VOD-safe mix comes on the share's thread, not one of the feed's: whether it feeds this
    // encode, and whether it has handed its sound up to `until_ns`.
    std::atomic<bool> vod_open{false};
    std::atomic<bool> vod_reached{false};
};

class ProgramMixFeed {
  public:
    ProgramMixFeed() = default;
    ProgramMixFeed(ProgramMixFeed&&) noexcept = default;
    ProgramMixFeed& operator=(ProgramMixFeed&&) noexcept = default;
    ~ProgramMixFeed() { stop(); }
    // Asks every thread to end and waits for them (each looks at least every 100 ms).
    void stop();
    // Lets every thread hand the sound up to `until` (the last picture's instant: the sound then
    // lasts as long as the pictures), waits for them, and stops.
    void finish_at(std::chrono::steady_clock::time_point until);

  private:
    friend Result<ProgramMixFeed> start_program_mix_feed(audio::AudioEngine& engine,
                                                         const output::AudioInletRef& inlet,
                                                         std::span<const uint64_t> tracks);
    friend Result<ProgramMixFeed> start_source_sound_feed(audio::AudioEngine& engine,
                                                          const output::AudioInletRef& inlet,
                                                          const std::string& source);
    std::shared_ptr<FeedEnd> end_;
    std::vector<std::jthread> threads_;
};

// The next block of a tap, as the feed's thread waits for it: a time-out is a quiet spell of the
// mixer (late under load), never the tap's end.
using TapWait = std::function<Receiver<audio::TapBlock>::RecvResult(Receiver<audio::TapBlock>&)>;

// The loop of one feed's thread: hands each block of `tap` to `inlet` as sound of `track` until
// `end` says so, the engine closes the tap or the encode takes no more sound. Blocks come through
// `wait` (the thread's waits at most 100 ms at a time).
void feed_mix_track(Receiver<audio::TapBlock>& tap, const TapWait& wait,
                    const output::AudioInletRef& inlet, uint64_t track, const FeedEnd& end);

// Whether a block starting at `start` (steady clock) reaches the instant the feed finishes at.
bool reaches_finish(std::chrono::nanoseconds start, const FeedEnd& end);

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
