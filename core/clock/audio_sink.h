#pragma once
// The renderer's way to the audio engine of the collection it draws: the sources it plays hand
// their sound to its audio sink, which writes it into the engine's input named by the source's
// id text. The renderer is given the sink of the linked collection, and a new one only when the
// link's services were replaced or the renderer is a new one.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <utility>

#include "base/uuid.h"

namespace tandra::clock {

class ClockFeed;
class ProgramRenderer;
struct ClockShared;

// What a source that hands its sound over ahead of its time (a media file read ahead) says
// with each block: how many of the newest frames it has handed over are not due yet; that it
// rests (paused, or between files), so that what waits ahead is not played; and that what it
// handed over before this block is no longer wanted (it was sought). The default is a block that
// is due as it comes.
struct SoundLead {
    uint64_t ahead_frames = 0;
    bool resting = false;
    bool cut = false;
    friend bool operator==(const SoundLead&, const SoundLead&) = default;
};

// The audio engine's named-input push: the samples go into the ring of the input registered
// under `name`, with the source's lead; an unknown name drops them.
using NamedInputPush = std::function<void(std::string_view name, std::span<const float> samples,
                                          const SoundLead& lead)>;

// Writes the source's id as its 36-character text and hands the samples to `push` under it.
void audio_sink_push(const NamedInputPush& push, const Uuid& source, std::span<const float> samples,
                     const SoundLead& lead = {});

class AudioSink {
  public:
    explicit AudioSink(NamedInputPush push) : push_(std::move(push)) {}
    void push(const Uuid& source, std::span<const float> samples,
              const SoundLead& lead = {}) const {
        audio_sink_push(push_, source, samples, lead);
    }

  private:
    NamedInputPush push_;
};

// What the renderer's sink under "sink" was made for: the link's generation and the renderer.
struct AudioSinkMark {
    uint64_t audio_sink_generation = 0;
    uint64_t renderer_serial = 0;
    friend bool operator==(const AudioSinkMark&, const AudioSinkMark&) = default;
};

// Under "sink": when the link's generation or the renderer differs from the mark, the renderer
// is given the link's sink (none when the link has none) and the mark follows. Otherwise the
// renderer keeps the sink it has.
void refresh_audio_sink(ClockShared& shared, const ClockFeed& feed, ProgramRenderer& renderer);

// The sink the sources of one renderer handle reach, whichever renderer is made for it: empty
// while it has none, so their sound is dropped.
class AudioSinkSlot {
  public:
    void set(std::shared_ptr<const AudioSink> sink);
    void push(const Uuid& source, std::span<const float> samples, const SoundLead& lead = {}) const;

  private:
    mutable std::mutex lock_;  // held only to copy the handle
    std::shared_ptr<const AudioSink> sink_;
};

}  // namespace tandra::clock
