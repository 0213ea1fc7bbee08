#pragma once
// The triggers that watch the outputs, the audio levels and the picture detectors. A destination
// is named by its id text ("orbisk" for the Orbisk destination); none means any. Absent
// destinations and sources are written as null.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/values/persisted_enums.h"

namespace tandra {

struct TriggerOutputState {
    std::optional<std::string> destination;
    OutputEvent event = OutputEvent::live;
    friend bool operator==(const TriggerOutputState&, const TriggerOutputState&) = default;
};
template <std::same_as<TriggerOutputState> Self>
constexpr auto describe(json::As<Self>) {
    using T = Self;
    return json::fields(json::optional_defaulted("destination", &T::destination),
                        json::required("event", &T::event));
}

// Starts when recording starts (`started`) or stops.
struct TriggerRecording {
    bool started = false;
    friend bool operator==(const TriggerRecording&, const TriggerRecording&) = default;
};
template <std::same_as<TriggerRecording> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("started", &Self::started));
}

// `threshold`: frames per second dropped above it, or bits per second sent below it, for
// `duration_ms` without a break.
struct TriggerOutputHealth {
    std::optional<std::string> destination;
    HealthMetric metric = HealthMetric::dropped_frames;
    double threshold = 0;
    uint32_t duration_ms = 0;
    friend bool operator==(const TriggerOutputHealth&, const TriggerOutputHealth&) = default;
};
template <std::same_as<TriggerOutputHealth> Self>
constexpr auto describe(json::As<Self>) {
    using T = Self;
    return json::fields(json::optional_defaulted("destination", &T::destination),
                        json::required("metric", &T::metric),
                        json::required("threshold", &T::threshold),
                        json::required("duration_ms", &T::duration_ms));
}

// No source: the microphone. The level must cross back by `hysteresis_db` to count as normal.
struct TriggerAudioLevel {
    std::optional<Uuid> source;
    LevelDirection direction = LevelDirection::above;
    float threshold_db = 0;
    uint32_t duration_ms = 0;
    float hysteresis_db = 3.0f;
    bool back_to_normal = false;  // fire when the level returns to normal
    friend bool operator==(const TriggerAudioLevel&, const TriggerAudioLevel&) = default;
};
template <std::same_as<TriggerAudioLevel> Self>
constexpr auto describe(json::As<Self>) {
    using T = Self;
    return json::fields(json::optional_defaulted("source", &T::source),
                        json::required("direction", &T::direction),
                        json::required("threshold_db", &T::threshold_db),
                        json::required("duration_ms", &T::duration_ms),
                        json::defaulted("hysteresis_db", &T::hysteresis_db),
                        json::defaulted("back_to_normal", &T::back_to_normal));
}

struct TriggerDetect {
    Uuid detector;
    DetectStart start = DetectStart::any;
    DetectStop stop = DetectStop::none;
    friend bool operator==(const TriggerDetect&, const TriggerDetect&) = default;
};
template <std::same_as<TriggerDetect> Self>
constexpr auto describe(json::As<Self>) {
    using T = Self;
    return json::fields(json::required("detector", &T::detector),
                        json::defaulted("start", &T::start), json::defaulted("stop", &T::stop));
}

}  // namespace tandra
