#pragma once
// A chat overlay's alert sounds from frame to frame: every sound file its settings name decoded
// once, off the frame, on a worker of its own ("tandra-alert-sound-open") that the overlay joins
// when it lets its sounds go, so no open outlives it; the sound of the alert due in a frame played
// from its start once it is decoded; the playing sound handed to the source's sound output a
// frame's worth at a time. Only an overlay on air sounds.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/channel.h"
#include "base/latest_job_worker.h"
#include "base/uuid.h"
#include "render/sources/one_shot_opens/alert_sound_open.h"

namespace tandra::chat_overlay {

inline constexpr uint32_t alert_sound_rate = 48000;  // interleaved stereo frames a second

// A decoded sound: interleaved stereo 32-bit float at 48000 Hz.
using AlertSamples = std::shared_ptr<const std::vector<float>>;

struct AlertSoundServices {
    // Decodes a sound file; called on the opening thread.
    render::MediaFileOpener<AlertSamples> open;
    // One block of the playing sound for the source's sound; none: the sound plays unheard.
    std::function<void(const Uuid& source, std::span<const float> samples)> play;
};

inline constexpr std::string_view alert_sound_failure = "Alert sound: ";

class OverlayAlertSounds {
  public:
    // One frame. `paths`: the overlay's sound files; `due`: the sound of the alert the frame
    // brought. Gives a text to show for every sound that failed to decode in this
    // frame (each failure is told once).
    std::vector<std::string> step(const Uuid& source, const std::vector<std::string>& paths,
                                  bool on_air, const std::optional<std::string>& due,
                                  int64_t now_ms, const AlertSoundServices& services);

    bool active() const { return state_.has_value(); }
    bool playing() const { return state_ && state_->playing; }
    // The files decoded so far.
    std::set<std::string> decoded() const;

  private:
    using Reply = render::AlertSoundReply<AlertSamples>;
    struct Playing {
        AlertSamples samples;
        size_t position = 0;  // in samples
        int64_t last_ms = 0;
    };
    struct State {
        ChannelEnds<Reply> replies = make_channel<Reply>(64);
        std::map<std::string, AlertSamples> decoded;
        std::set<std::string> decoding;
        // Files that failed are not opened again while the settings name them: opening them
        // every frame would start a thread a frame and repeat the failure for ever.
        std::set<std::string> failed;
        std::optional<std::string> pending;
        std::optional<Playing> playing;
        // The file each decoding one is opened on; declared last, so the opens are joined
        // before the rest of the state goes.
        std::map<std::string, LatestJobWorker<Reply>> openers;
    };
    std::optional<State> state_;
};

}  // namespace tandra::chat_overlay
