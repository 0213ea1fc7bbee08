#pragma once
// A sink of a page's own on PipeWire: a null sink the page's browser helper plays into (its
// environment names the sink in PULSE_SINK), and a capture of the sink's monitor at 48 kHz
// stereo whose samples the page takes once a frame. Nothing the page plays reaches the
// speakers. Letting it go ends the capture and removes the sink.

#include <cstddef>
#include <expected>
#include <memory>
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
    // Whether the capture broke (the sink went, or PipeWire did).
    bool failed() const;

    struct State;

  private:
    explicit PageSoundSink(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// The name of the sink of a page of this studio: unique in the session.
std::string page_sound_sink_name(uint64_t page_number);

}  // namespace tandra::web
