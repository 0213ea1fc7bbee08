#pragma once
// The lip-sync runtime: one worker, "tandra-lipsync", runs every enabled pairing of the avatar
// settings, hearing its source through a voice tap, turning each 10 ms block into mouth weights
// with its engine, holding them back by its delay and sending them about 60 times a second as a
// VMC bundle to its avatar application. Callers only queue commands and copy the statuses.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "avatar/runtime/pairing_status.h"
#include "avatar/runtime/voice_tap.h"
#include "avatar/settings/avatar_settings.h"
#include "base/channel.h"
#include "base/named_lock.h"
#include "base/thread.h"

namespace tandra::avatar {

using AudioSources = std::vector<std::pair<std::string, std::string>>;  // (id, name)

struct SetAudioEngine {
    std::shared_ptr<VoiceTaps> engine;  // none: the audio engine stopped
};
struct SetSources {
    AudioSources sources;
};
struct SetSettings {
    Settings settings;
};
struct StopRuntime {};
using RuntimeCommand = std::variant<SetAudioEngine, SetSources, StopRuntime, SetSettings>;

using StatusStore = NamedLock<std::vector<PairingStatus>>;

class LipSyncRuntime {
  public:
    LipSyncRuntime();
    // Closes every mouth and waits for the worker.
    ~LipSyncRuntime();
    LipSyncRuntime(const LipSyncRuntime&) = delete;
    LipSyncRuntime& operator=(const LipSyncRuntime&) = delete;

    void send_settings(Settings settings);
    void send_audio_engine(std::shared_ptr<VoiceTaps> engine);
    void send_sources(AudioSources sources);
    std::vector<PairingStatus> read_status();

  private:
    std::shared_ptr<StatusStore> status_;
    Sender<RuntimeCommand> commands_;
    NamedThread worker_;
};

}  // namespace tandra::avatar
