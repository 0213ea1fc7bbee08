#pragma once
// The sound of an NDI sender: the audio engine's taps of one or six tracks, lined up on the chunk
// number of the first track, a track with nothing for that chunk sent as silence, and all tracks
// sent together as one planar frame of two channels a track. The first track paces the sender;
// a further track is waited for at most 30 ms a wait. It runs until its stop flag is set.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "audio/engine/audio_shared.h"
#include "base/channel.h"

namespace tandra::ndi {

// The audio engine's rate, the rate every sender's sound goes out at.
inline constexpr int32_t ndi_sound_rate = 48000;

// The planes of interleaved stereo tracks: track k's left samples in plane 2k, its right in plane
// 2k + 1, each of the smallest frame count of the tracks (a track of L floats has L / 2 frames).
struct PlanarSound {
    std::vector<float> samples;
    int32_t channels = 0;
    int32_t frames = 0;
};

PlanarSound planar_from_stereo_tracks(std::span<const std::span<const float>> tracks);

// How one planar frame leaves: the sender's audio send in use, a recorder in tests.
using NdiSoundSend = std::function<void(const PlanarSound&)>;

// How long a wait on a tap may last; the tests shorten neither, they feed the taps.
struct NdiSoundWaits {
    std::chrono::milliseconds first_track{100};
    std::chrono::milliseconds further_track{30};
};

struct NdiSoundJob {
    std::vector<Receiver<audio::TapBlock>> tracks;  // at least one, in track order
    std::shared_ptr<std::atomic<bool>> stop;
    NdiSoundSend send;
    NdiSoundWaits waits;
};

// The sender's loop; returns once the stop flag is seen set.
void run_ndi_sound(NdiSoundJob job);

// Starts the loop on a detached thread "tandra-ndi-sound " + name; its stop flag (set to end it).
// A thread that cannot start is passed over: the flag is returned all the same.
std::shared_ptr<std::atomic<bool>> spawn_ndi_sound_thread(
    std::vector<Receiver<audio::TapBlock>> tracks, NdiSoundSend send, const std::string& name);

}  // namespace tandra::ndi
