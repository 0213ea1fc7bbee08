#pragma once
// The sound levels an open core hands the program frame (for the layer borders that follow a
// sound) and the program clock (for the automations' audio-level triggers): each source's louder
// channel peak and RMS.

#include <cstdint>
#include <memory>
#include <span>

#include "audio/engine/audio_shared.h"
#include "render/common/audio_levels/meter_board.h"

namespace tandra {

struct CoreAudio;

// Sources whose id does not read or that have no reading on either channel are left out
// (silent); a channel that is not a number is passed over.
render::MeterReadings program_meter_readings(std::span<const audio::SourceLevels> levels);

// Installs the reader of `audio`'s meters for the program frame; the token removes it
// (render::remove_meter_reader) before the engine stops. The reader holds `audio` only while it
// reads.
uint64_t install_program_meters(const std::shared_ptr<CoreAudio>& audio);

}  // namespace tandra
