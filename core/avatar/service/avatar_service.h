#pragma once
// The avatar state of the process, behind the lock "avatars": the avatar settings (read once
// from "avatars.json" in the data folder, saved there on every change), what the open core hears
// sound through, and the lip-sync runtime, which runs while the feature is on, a pairing is
// enabled and a core is attached. The answers are the JSON texts of the C interface.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "avatar/runtime/lipsync_runtime.h"

namespace tandra::avatar {

// What the open core hears sound through: its audio engine's voice taps, and the audio sources
// that can be paired now (asked whenever the state is read or changed).
struct AvatarAudio {
    std::shared_ptr<VoiceTaps> taps;
    std::function<AudioSources()> sources;
};

// The settings' home; the first call of the process reads its "avatars.json", later calls do
// nothing.
void set_avatar_folder(const std::filesystem::path& folder);

// The core `owner` lends its sound to the lip-sync; a later attach replaces it.
void attach_avatar_audio(const void* owner, AvatarAudio audio);
// When `owner` is the attached core: stops the lip-sync (its mouths closed, its worker and
// resolver joined) and forgets the core's sound, so nothing of the core is used after it.
void detach_avatar_audio(const void* owner);

// Asks the attached core for its audio sources again and hands a changed list to the lip-sync;
// the core calls it when its sources change.
void refresh_avatar_sources();

// The avatar status: {"engines","feature","max_delay_ms","max_pairings","names","pairings",
// "sources","vmc_port"}.
std::string avatar_status_text();
// Applies a settings request ({"feature"?, "pairings"?}): the status after the change, or
// {"error": text} with nothing changed.
std::string configure_avatars_text(std::string_view request);
// One record per pairing the lip-sync runs; [] while it does not run.
std::string lipsync_status_text();

}  // namespace tandra::avatar
