#pragma once
// An application's sessions on PipeWire: its playback streams, named by their process as the
// process list names it. A stream's volume is its own channel volumes (the first channel is
// reported), its output the sink it is linked to.

#include <memory>

#include "audio/application/native/application_volume.h"
#include "audio/application/native/pipewire_graph.h"

namespace tandra::audio {

class PipewireSessions final : public AudioSessions {
  public:
    explicit PipewireSessions(std::shared_ptr<PipewireGraph> graph) : graph_(std::move(graph)) {}
    std::expected<std::vector<AudioSessionInfo>, Error> list_sessions() override;
    std::vector<std::string> list_process_names() override;
    // Waits up to a second for the streams to show what was set, so a reading that follows sees
    // it.
    std::expected<uint32_t, Error> set_session_volume(const std::vector<uint32_t>& pids,
                                                      std::optional<float> volume,
                                                      std::optional<bool> mute) override;

  private:
    std::shared_ptr<PipewireGraph> graph_;
};

}  // namespace tandra::audio
