#pragma once
// The studio's readings for the trigger-events thread: each source's sound level from the audio
// engine (its louder channel's peak) and whether the recording runs. Destinations report their
// own state changes, so the outputs are read as none.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "automation/triggers/trigger_event.h"
#include "automation/triggers/trigger_events_thread.h"

namespace tandra {

struct ModelState;
namespace audio {
struct SourceLevels;
}

struct StudioReadings {
    std::function<std::shared_ptr<const ModelState>()> snapshot;
    std::function<std::vector<audio::SourceLevels>()> levels;  // none: nothing is heard
    std::function<std::optional<bool>()> recording;            // none: not known
};

std::shared_ptr<TriggerSampler> studio_sampler(StudioReadings readings);

// A reading per source whose id reads: the louder channel's peak in dB, minus infinity with no
// reading on either channel (a channel that is not a number is passed over); the collection's
// first audio input (by id) is marked as the default.
std::vector<AudioReading> audio_readings_of(std::span<const audio::SourceLevels> levels,
                                            const ModelState* state);

}  // namespace tandra
