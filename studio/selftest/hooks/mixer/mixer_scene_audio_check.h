#pragma once
// "--mixer-scene-audio FOLDER": two scenes with a clip each and a microphone in both; the mixer
// lists only the sound of the scene on air, follows a switch of scenes without building its
// channels again, and lists every source once it shows all audio. "mixer-scene-audio: ok" (0) or
// FAIL with one failure a line (11), and a picture of the window per scene.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow mixerSceneAudioHook();

}  // namespace tandra::selftest
