#pragma once
// A sink of a page's own on PipeWire: a null sink the page's browser helper plays into (its
// environment names the sink in PULSE_SINK), and a capture of the sink's monitor at 48 kHz
// stereo whose samples the page takes once a frame. Nothing the page plays reaches the
// speakers. When the sound server restarts, the sink and its capture are made again under the
// same name as soon as the server answers. Letting it go ends the capture and removes the sink.

#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"

namespace tandra::web {

// Samples (not frames) the capture keeps for the page between two takes: two seconds.
inline constexpr size_t page_sink_ring_samples = 192000;

class PageSoundSink {
  public:
    // Makes the sink under `name` (a PipeWire node name) on the session's PipeWire and starts
    // capturing its monitor.
    static std::expected<std::unique_ptr<PageSoundSink>, Error> make(const std::string& name);
    ~PageSoundSink();
    PageSoundSink(const PageSoundSink&) = delete;
    PageSoundSink& operator=(const PageSoundSink&) = delete;

    const std::string& name() const;
    // The whole stereo frames captured since the last take, interleaved.
    std::vector<float> take();
    // Whether the capture is broken (the sink went, or PipeWire did) and not yet made again.
    bool failed() const;
    // How many times the sink was made again after its capture broke.
    uint64_t remade() const;
    // Frames the capture threw away since the sink was made because the page's samples weren't
    // taken in time. A packet on its way in may count for a moment.
    uint64_t dropped_frames() const;

    struct State;

  private:
    explicit PageSoundSink(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// Whether the frames dropped since the last line say more than 100 ms of sound was lost: then
// the text for it ("N ms of its sound was dropped (Studio didn't take it in time)"), and
// `logged` becomes `dropped`. Smaller losses add up until they do.
std::optional<std::string> sound_drop_text(uint64_t dropped, uint64_t& logged);

// The name of the sink of a page of this studio: unique in the session.
std::string page_sound_sink_name(uint64_t page_number);

}  // namespace tandra::web
