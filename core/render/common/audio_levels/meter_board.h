#pragma once
// Where the program frame and the program clock read the sources' sound levels: the renderer is
// made without a core, so the open core's audio installs its reader here and the frame and the
// clock ask it once a tick.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "base/uuid.h"
#include "render/common/audio_levels/audio_levels.h"

namespace tandra::render {

// One metered source: its louder channel's peak and RMS in dB (none while it has no reading).
struct SourceMeterReading {
    Uuid source;
    std::optional<float> peak_db;
    std::optional<float> rms_db;
};
using MeterReadings = std::vector<SourceMeterReading>;

using MeterReader = std::function<MeterReadings()>;

// Makes `reader` the one the frame asks (a core opened later takes over); the token removes it.
uint64_t install_meter_reader(MeterReader reader);

// Removes the reader if `token` is still the installed one, after a read running now has ended,
// so nothing the reader holds is used once this returns.
void remove_meter_reader(uint64_t token);

// The installed reader's readings; none without one (no open core hears anything).
std::optional<MeterReadings> read_meter_readings();

// The peaks by meter key, for the layers that follow a sound; none without a reader (every
// source silent).
MeterLevels read_meters();

// The peaks of `readings` by meter key; a source without a peak is left out.
MeterLevels meter_levels_of(const MeterReadings& readings);

}  // namespace tandra::render
