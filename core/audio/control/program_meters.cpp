#include "audio/control/program_meters.h"

#include <array>
#include <cmath>
#include <optional>

#include "audio/engine/audio_engine.h"
#include "audio/control/core_audio.h"
#include "base/uuid.h"
#include "render/common/audio_levels/meter_board.h"

namespace tandra {

namespace {

// The louder of two channels' levels; a channel that is not a number is passed over.
std::optional<float> louder(const std::array<std::optional<float>, 2>& channels) {
    std::optional<float> loudest;
    for (const std::optional<float>& channel : channels) {
        if (channel && !std::isnan(*channel) && (!loudest || *channel > *loudest)) {
            loudest = channel;
        }
    }
    return loudest;
}

}  // namespace

render::MeterReadings program_meter_readings(std::span<const audio::SourceLevels> levels) {
    render::MeterReadings readings;
    for (const audio::SourceLevels& source : levels) {
        const std::optional<Uuid> id = parse_uuid_opt(source.source);
        render::SourceMeterReading reading{id.value_or(Uuid{}), louder(source.peak_db),
                                           louder(source.rms_db)};
        if (id && (reading.peak_db || reading.rms_db)) {
            readings.push_back(reading);
        }
    }
    return readings;
}

uint64_t install_program_meters(const std::shared_ptr<CoreAudio>& audio) {
    return render::install_meter_reader([weak = std::weak_ptr<CoreAudio>(audio)] {
        const std::shared_ptr<CoreAudio> held = weak.lock();
        if (!held || !held->engine) {
            return render::MeterReadings{};
        }
        const std::vector<audio::SourceLevels> levels = held->engine->audio_levels_snapshot();
        return program_meter_readings(levels);
    });
}

}  // namespace tandra
