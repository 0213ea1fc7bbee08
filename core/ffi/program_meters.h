#pragma once
// The sound levels an open core hands the program frame, for the layer borders that follow a
// sound: each source's louder channel peak, by meter key.

#include <cstdint>
#include <memory>
#include <span>

#include "audio/audio_shared.h"
#include "render/audio_levels/audio_levels.h"

namespace tandra {

struct CoreAudio;

// Sources whose id does not read or that have no peak on either channel are left out (silent).
render::MeterLevels program_meter_levels(std::span<const audio::SourceLevels> levels);

// Installs the reader of `audio`'s meters for the program frame; the token removes it
// (render::remove_meter_reader) before the engine stops. The reader holds `audio` only while it
// reads.
uint64_t install_program_meters(const std::shared_ptr<CoreAudio>& audio);

}  // namespace tandra
