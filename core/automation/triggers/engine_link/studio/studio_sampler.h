#pragma once
// The studio's readings for the trigger-events thread: each source's sound level from the audio
// engine (its louder channel's peak), each live destination's figures (for the output-health
// triggers; their state changes are reported as events) and whether the recording runs.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "automation/triggers/trigger_event.h"
#include "automation/triggers/trigger_events_thread.h"
#include "json/value.h"

namespace tandra {

struct ModelState;
namespace audio {
struct SourceLevels;
}

struct StudioReadings {
    std::function<std::shared_ptr<const ModelState>()> snapshot;
    std::function<std::vector<audio::SourceLevels>()> levels;  // none: nothing is heard
    std::function<std::optional<bool>()> recording;            // none: not known
    std::function<std::vector<json::Value>()> destinations;    // the live destinations' statuses
};

std::shared_ptr<TriggerSampler> studio_sampler(StudioReadings readings);

// A reading per destination status that names its destination: its state word, bytes and frames
// dropped so far and the bitrate it sends at, as a destination that reports its state changes.
std::vector<OutputReading> output_readings_of(std::span<const json::Value> statuses);

// A reading per source whose id reads: the louder channel's peak in dB, minus infinity with no
// reading on either channel (a channel that is not a number is passed over); the collection's
// first audio input (by id) is marked as the default.
std::vector<AudioReading> audio_readings_of(std::span<const audio::SourceLevels> levels,
                                            const ModelState* state);

}  // namespace tandra
