#pragma once
// What an audio source or a camera captures, resolved against the devices the system lists now,
// with the short reason when it cannot be captured. Device answers are kept per (source, device
// reference); a problem is looked at again after 3 seconds, a device for as long as it is kept.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "audio/devices/device_host.h"
#include "audio/application/identity.h"
#include "audio/engine/input_plan.h"
#include "base/uuid.h"
#include "model/devices/device_identity.h"
#include "model/records/sources/source.h"

namespace tandra {

inline constexpr std::chrono::seconds capture_problem_retry{3};

inline constexpr std::string_view microphone_permission_text =
    "Tandra Studio needs permission to use microphones (Settings \u203a Permissions)";

// The source takes the sound of applications, not of a device: it has an "application", a rule
// over applications, or it was imported as the other program's application capture.
bool source_captures_application(const Source& source);

class DeviceResolutionCache {
  public:
    using Clock = std::chrono::steady_clock;

    // Without a host no device is resolved: the engine's device layer waits for the reference.
    explicit DeviceResolutionCache(std::shared_ptr<audio::DeviceHost> host)
        : host_(std::move(host)) {}

    // Input devices and camera sound need it; the cycle copies the process-wide flag in.
    void set_microphones_allowed(bool allowed) { microphones_allowed_ = allowed; }

    // For a "tandra.audio_input" or "tandra.audio_output" source.
    audio::InputKind resolve_audio_source_capture(const Source& source, Clock::time_point now);

    // For a camera: its own stream, its paired or chosen audio input, or why it is silent.
    audio::InputKind resolve_camera_sound(const Source& source, Clock::time_point now);

    // Any heard source: cameras, window and game captures and audio sources by their resolvers;
    // every other source pushes the sound it makes itself.
    audio::InputKind resolve_source_sound(const Source& source, Clock::time_point now);

    // Some answer followed a default output other than `output`: a change this cache missed.
    bool followed_other_default_output(std::string_view output) const;

    // The system's default output changed: the sources that follow a default are resolved anew.
    void forget_default_references();

  private:
    struct Entry {
        audio::InputKind kind;
        Clock::time_point stored;
        std::optional<std::string> default_output;  // the default output the answer followed
    };
    // A stored answer still good at `now`, if any.
    const audio::InputKind* kept(const std::pair<Uuid, std::string>& key,
                                 Clock::time_point now) const;
    // `missing` is the reason when the reference names no listed device.
    audio::InputKind resolve_reference(const Uuid& source, const std::string& reference,
                                       bool output, const std::string& missing,
                                       Clock::time_point now);

    std::shared_ptr<audio::DeviceHost> host_;
    bool microphones_allowed_ = true;
    std::map<std::pair<Uuid, std::string>, Entry> entries_;
};

}  // namespace tandra
