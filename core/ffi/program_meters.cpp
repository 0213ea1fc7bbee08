#include "ffi/program_meters.h"

#include <cmath>
#include <optional>

#include "audio/audio_engine.h"
#include "base/uuid.h"
#include "ffi/core_audio.h"
#include "render/audio_levels/meter_board.h"

namespace tandra {

render::MeterLevels program_meter_levels(std::span<const audio::SourceLevels> levels) {
    render::MeterLevels meters;
    for (const audio::SourceLevels& source : levels) {
        const std::optional<Uuid> id = parse_uuid_opt(source.source);
        std::optional<float> peak;
        for (const std::optional<float>& channel : source.peak_db) {
            if (channel && !std::isnan(*channel) && (!peak || *channel > *peak)) {
                peak = channel;
            }
        }
        if (id && peak) {
            meters[render::meter_key(*id)] = *peak;
        }
    }
    return meters;
}

uint64_t install_program_meters(const std::shared_ptr<CoreAudio>& audio) {
    return render::install_meter_reader([weak = std::weak_ptr<CoreAudio>(audio)] {
        const std::shared_ptr<CoreAudio> held = weak.lock();
        if (!held || !held->engine) {
            return render::MeterLevels{};
        }
        const std::vector<audio::SourceLevels> levels = held->engine->audio_levels_snapshot();
        return program_meter_levels(levels);
    });
}

}  // namespace tandra
