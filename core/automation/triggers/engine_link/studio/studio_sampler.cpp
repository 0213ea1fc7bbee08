#include "automation/triggers/engine_link/studio/studio_sampler.h"

#include <cmath>
#include <limits>
#include <string_view>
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

// The stream's state words as the output triggers know them.
OutputEvent output_state_of(std::string_view word) {
    if (word == "live") {
        return OutputEvent::live;
    }
    if (word == "reconnecting") {
        return OutputEvent::reconnecting;
    }
    if (word == "failed" || word == "refused") {
        return OutputEvent::failed;
    }
    if (word == "stopped") {
        return OutputEvent::stopped;
    }
    return OutputEvent::connecting;  // starting, connecting and the words of its start
}

std::optional<uint64_t> count_of(const json::Value& status, std::string_view member) {
    const json::Value* found = status.find(member);
    const auto* count = found != nullptr ? std::get_if<uint64_t>(&found->data) : nullptr;
    return count != nullptr ? std::optional<uint64_t>(*count) : std::nullopt;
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
        if (want_outputs && readings_.destinations) {
            const std::vector<json::Value> statuses = readings_.destinations();
            sample.outputs = output_readings_of(statuses);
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

std::vector<OutputReading> output_readings_of(std::span<const json::Value> statuses) {
    std::vector<OutputReading> readings;
    for (const json::Value& status : statuses) {
        const json::Value* name = status.find("destination");
        const json::Value* state = status.find("state");
        if (name == nullptr || name->if_string() == nullptr) {
            continue;
        }
        OutputReading reading;
        reading.name = *name->if_string();
        reading.kind = OutputReadingKind::reported;
        reading.state = state != nullptr && state->if_string() != nullptr
                            ? output_state_of(*state->if_string())
                            : OutputEvent::connecting;
        reading.bytes = count_of(status, "bytes").value_or(0);
        reading.dropped = count_of(status, "dropped").value_or(0);
        if (const std::optional<uint64_t> bps = count_of(status, "send_bps")) {
            reading.bitrate = double(*bps);
        }
        readings.push_back(std::move(reading));
    }
    return readings;
}

std::shared_ptr<TriggerSampler> studio_sampler(StudioReadings readings) {
    return std::make_shared<StudioSampler>(std::move(readings));
}

}  // namespace tandra
