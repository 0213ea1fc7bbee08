#pragma once
// Capturing the sound of chosen processes on PipeWire: one capture node of our own that no
// session manager connects, and links from every playback stream the chosen processes own to
// it. The applications keep playing to their speakers; the capture hears only them. Each
// application stream comes in through a pair of ports of its own, mixed with a gain of its own,
// so that a capture that ignores the applications' volumes can undo each one's level apart.

#include <cstddef>
#include <memory>

#include "audio/application/native/pipewire_graph.h"
#include "audio/application/application_capture.h"
#include "audio/engine/audio_shared.h"

namespace tandra::audio {

// The application streams a capture gives a gain of their own; more share the least used.
inline constexpr std::size_t max_application_streams = 16;

// The process id inside a process list's instance key.
uint32_t instance_key_pid(uint64_t key);

// Starts a capture per source; each hands its ring to `rings` under the source's id and
// generation, as a device input's ring is handed over.
class PipewireCaptureStarter final : public ProcessCaptureStarter {
  public:
    PipewireCaptureStarter(std::shared_ptr<PipewireGraph> graph,
                           std::shared_ptr<RingRegistry> rings)
        : graph_(std::move(graph)), rings_(std::move(rings)) {}
    std::expected<StartedCapture, Error> start(const CaptureStartArgument& argument) override;

  private:
    std::shared_ptr<PipewireGraph> graph_;
    std::shared_ptr<RingRegistry> rings_;
};

}  // namespace tandra::audio
