#pragma once
// What an audio input or output source captures, resolved against the devices the system lists
// now, with the short reason when it cannot be captured. Answers are kept per (source, device
// reference); a problem is looked at again after 3 seconds, a device for as long as it is kept.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "audio/device_host.h"
#include "audio/input_plan.h"
#include "base/uuid.h"
#include "model/records/source.h"

namespace tandra {

inline constexpr std::chrono::seconds capture_problem_retry{3};

class DeviceResolutionCache {
  public:
    using Clock = std::chrono::steady_clock;

    // Without a host nothing is resolved: the engine's device layer waits for the reference.
    explicit DeviceResolutionCache(std::shared_ptr<audio::DeviceHost> host)
        : host_(std::move(host)) {}

    // For a "tandra.audio_input" or "tandra.audio_output" source.
    audio::InputKind resolve_audio_source_capture(const Source& source, Clock::time_point now);

    // The system's default output changed: the sources that follow a default are resolved anew.
    void forget_default_references();

  private:
    struct Entry {
        audio::InputKind kind;
        Clock::time_point stored;
        std::optional<std::string> default_output;  // the default output the answer followed
    };
    std::shared_ptr<audio::DeviceHost> host_;
    std::map<std::pair<Uuid, std::string>, Entry> entries_;
};

}  // namespace tandra
