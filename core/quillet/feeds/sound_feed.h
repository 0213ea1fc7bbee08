#pragma once
// A carrier of sound from one audio-engine tap into one output: each block of the tap goes to the
// output's audio input tagged with the track it belongs to, until the tap closes or the output
// refuses more sound. Blocks are passed on as the engine shared them.

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "audio/engine/audio_engine.h"
#include "audio/engine/audio_shared.h"
#include "base/channel.h"
#include "base/error.h"
#include "output/engine/thread/audio_inlet.h"
#include "quillet/feeds/stem_numbers.h"

namespace tandra::quillet {

using SoundTap = Receiver<audio::TapBlock>;

inline constexpr size_t sound_tap_blocks = 100;
// The tag of the VOD track in an output's sound.
inline constexpr uint64_t vod_sound_tag = 99;

// Takes one tagged block: true when the output queued it, and also when its queue was full (the
// block is dropped and counted there); false once the output has stopped taking sound.
using OutputAudioInput = std::function<bool(uint64_t tag, const audio::TapBlock& block)>;

// An encode's audio input: the block as the encode's sound of track `tag`.
OutputAudioInput encoder_audio_input(output::AudioInletRef inlet);

// Waits without time-out for each block and hands it on; returns when the tap closes or the
// output refuses. The tap and the input are released on return.
void sound_feed_loop(SoundTap tap, OutputAudioInput input, uint64_t tag);

// Starts `sound_feed_loop` on a thread of that name, or gives the system's reason it could not.
std::expected<std::jthread, Error> start_sound_feed(std::string thread_name, SoundTap tap,
                                                    OutputAudioInput input, uint64_t tag);

// One stem of a Quillet stream: a tap on the listed sources (room for 100 blocks) fed by
// "tandra-quillet-feed" + the feed number, under the feed number as tag.
std::expected<std::jthread, Error> start_stem_feed(audio::AudioEngine& engine,
                                                   OutputAudioInput input, uint64_t feed,
                                                   std::vector<std::string> sources);

}  // namespace tandra::quillet
