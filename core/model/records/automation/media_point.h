#pragma once
// `MediaPoint`: a point in a video's playback that an automation waits for (a share of its
// length played, a number of seconds left, or its end), and how a sample of the video's
// playback is measured against it. The point's "point" tag and number stand in the object of the
// trigger or test that holds it.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "json/record.h"

namespace tandra {

// Of the pass playing now, for a video that loops.
struct MediaPercent {
    double percent = 0;
    friend bool operator==(const MediaPercent&, const MediaPercent&) = default;
};
template <std::same_as<MediaPercent> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("percent", &Self::percent));
}
// The variant's word is "seconds_left" but its member is "seconds".
struct MediaSecondsLeft {
    double seconds = 0;
    friend bool operator==(const MediaSecondsLeft&, const MediaSecondsLeft&) = default;
};
template <std::same_as<MediaSecondsLeft> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("seconds", &Self::seconds));
}
// The last picture shows; a looping video has played through once since it started.
struct MediaFinished {
    friend bool operator==(const MediaFinished&, const MediaFinished&) = default;
};

// Reading checks no range; media_point_problem does.
using MediaPoint = std::variant<MediaPercent, MediaSecondsLeft, MediaFinished>;
template <std::same_as<MediaPoint> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>(
        "MediaPoint", "point", json::struct_variant<MediaPercent>("percent", "Percent"),
        json::struct_variant<MediaSecondsLeft>("seconds_left", "SecondsLeft"),
        json::unit_variant<MediaFinished>("finished", "Finished"));
}

inline constexpr double media_seconds_left_limit = 86400;  // one day

// One look at a video's playback, taken by the automation engine.
struct MediaSample {
    std::optional<double> length;  // seconds, when known
    double position = 0;           // seconds into the pass playing now
    uint64_t passes = 0;           // times played through since it started
    double speed = 1;              // playback speed factor
    bool playing = false;          // not paused
    bool on_air = false;
    bool ended = false;  // the last picture shows
};

// None when the point can be waited for, else the message the user sees.
std::optional<std::string> media_point_problem(const MediaPoint& point);

// The point's measure now (percent played, seconds left, or passes plus the share of this pass),
// or none while the length is unknown.
std::optional<double> media_point_sampled(const MediaPoint& point, const MediaSample& sample);

// Whether the video, on air, has reached the point.
bool media_point_reached(const MediaPoint& point, const MediaSample& sample);

// A number as the messages show it: the shortest digits that read back to it, never an exponent
// (150, 12.5, -3), and "NaN", "inf" or "-inf".
std::string plain_decimal(double number);

}  // namespace tandra
