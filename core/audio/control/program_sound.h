#pragma once
// The sound that captures carry for the open core's sources (a camera's own microphone): each
// block goes into the engine's input of that source, which the engine has while the source's
// sound is planned as pushed by the program.

#include <cstdint>
#include <memory>

namespace tandra::clock {
class AudioSink;
}

namespace tandra {

struct CoreAudio;

// Installs `audio` as the receiver of the captures' sound; the token removes it
// (remove_source_sound_receiver) before the engine stops. The receiver holds `audio` only while
// it hands a block over.
uint64_t install_program_sound(const std::shared_ptr<CoreAudio>& audio);

// The renderer's audio sink over the core's engine: each source's sound goes into the engine's
// input named by the source's id text, with its lead. It holds `audio` only while it hands a block
// over, so the engine stops when the core closes whoever keeps the sink.
std::shared_ptr<const clock::AudioSink> program_audio_sink(const std::shared_ptr<CoreAudio>& audio);

}  // namespace tandra
