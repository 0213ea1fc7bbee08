#pragma once
// How loud a running application is in the system's own mixer (not a studio fader): its
// playback sessions found by executable name, one volume and mute for it, and setting them on
// every session of every one of its processes.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace tandra::audio {

struct AudioSessionInfo {
    std::string executable;
    std::string output;
    uint32_t process_id = 0;
    float volume = 1.0f;
    bool on_default_output = false;
    bool muted = false;
    bool active = false;
};

// The system's side: its sessions, its running processes' executable names, and setting the
// volume and/or mute of every session of the listed processes (answering how many changed).
class AudioSessions {
  public:
    virtual ~AudioSessions() = default;
    virtual std::expected<std::vector<AudioSessionInfo>, Error> list_sessions() = 0;
    virtual std::vector<std::string> list_process_names() = 0;
    virtual std::expected<uint32_t, Error> set_session_volume(const std::vector<uint32_t>& pids,
                                                              std::optional<float> volume,
                                                              std::optional<bool> mute) = 0;
};

struct ApplicationVolumeReading {
    std::string executable;
    float volume = 1.0f;
    bool muted = false;
    uint64_t sessions = 0;
    uint64_t processes = 0;
    std::vector<std::string> outputs;
    friend bool operator==(const ApplicationVolumeReading&,
                           const ApplicationVolumeReading&) = default;
};

std::expected<ApplicationVolumeReading, Error> read_application_volume(AudioSessions& system,
                                                                       std::string_view name);
// Neither a volume nor a mute reads; otherwise sets and answers a fresh reading.
std::expected<ApplicationVolumeReading, Error> set_application_volume(AudioSessions& system,
                                                                      std::string_view name,
                                                                      std::optional<float> volume,
                                                                      std::optional<bool> mute);

// The answer as a JSON object: "executable", "volume", "muted", "sessions", "processes",
// "outputs", in that order.
std::string application_volume_text(const ApplicationVolumeReading& reading);

}  // namespace tandra::audio
