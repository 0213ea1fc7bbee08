#include "automation/triggers/engine_link/studio/studio_sampler.h"

#include <cmath>
#include <limits>
#include <utility>

#include "audio/engine/audio_shared.h"
#include "model/state/model_state.h"

namespace tandra {
namespace {

std::optional<Uuid> first_audio_input(const ModelState& state) {
    for (const auto& [id, source] : state.sources) {
        if (source && source->type_id == "tandra.audio_input") {
            return id;
        }
    }
    return std::nullopt;
}

float louder_peak(const audio::SourceLevels& levels) {
    float loudest = -std::numeric_limits<float>::infinity();
    for (const std::optional<float>& peak : levels.peak_db) {
        if (peak && !std::isnan(*peak) && *peak > loudest) {
            loudest = *peak;
        }
    }
    return loudest;
}

class StudioSampler final : public TriggerSampler {
  public:
    explicit StudioSampler(StudioReadings readings) : readings_(std::move(readings)) {}
    Sample sample(bool want_audio, bool want_outputs) override {
        Sample sample;
        if (want_audio && readings_.levels) {
            const std::vector<audio::SourceLevels> levels = readings_.levels();
            const std::shared_ptr<const ModelState> state =
                readings_.snapshot ? readings_.snapshot() : nullptr;
            sample.audio = audio_readings_of(levels, state.get());
        }
        if (want_outputs && readings_.recording) {
            sample.recording = readings_.recording();
        }
        return sample;
    }

  private:
    StudioReadings readings_;
};

}  // namespace

std::vector<AudioReading> audio_readings_of(std::span<const audio::SourceLevels> levels,
                                            const ModelState* state) {
    const std::optional<Uuid> default_input = state ? first_audio_input(*state) : std::nullopt;
    std::vector<AudioReading> readings;
    for (const audio::SourceLevels& one : levels) {
        const std::optional<Uuid> id = parse_uuid_opt(one.source);
        if (!id) {
            continue;
        }
        readings.push_back(AudioReading{*id, louder_peak(one), default_input == id});
    }
    return readings;
}

std::shared_ptr<TriggerSampler> studio_sampler(StudioReadings readings) {
    return std::make_shared<StudioSampler>(std::move(readings));
}

}  // namespace tandra
