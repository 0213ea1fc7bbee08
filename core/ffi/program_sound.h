#pragma once
// The sound that captures carry for the open core's sources (a camera's own microphone): each
// block goes into the engine's input of that source, which the engine has while the source's
// sound is planned as pushed by the program.

#include <cstdint>
#include <memory>

namespace tandra {

struct CoreAudio;

// Installs `audio` as the receiver of the captures' sound; the token removes it
// (remove_source_sound_receiver) before the engine stops. The receiver holds `audio` only while
// it hands a block over.
uint64_t install_program_sound(const std::shared_ptr<CoreAudio>& audio);

}  // namespace tandra
