#pragma once
// What the picture detectors report: each detector's status per watched source, and the record
// of one firing as the fire log keeps it (written as JSON text, read back by the log). Scores are
// 32-bit, margins and regions 64-bit; a number that is not finite is written as null.

#include <array>
#include <concepts>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "json/read_error.h"
#include "json/record_describe.h"

namespace tandra {

enum class SourcePresence : uint8_t { unknown, gone, appeared };
template <std::same_as<SourcePresence> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("SourcePresence", "unknown", "gone", "appeared");
}

enum class FireSide : uint8_t { enter, exit };
template <std::same_as<FireSide> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("FireSide", "enter", "exit");
}

// A part of the picture: x, y, width, height as the detector engine gives it.
using DetectorRegion = std::array<double, 4>;

struct DetectorSourceStatus {
    Uuid source;
    std::optional<std::string> role;  // none when the source has no role in the detector
    SourcePresence state = SourcePresence::unknown;
    std::optional<float> score;       // none before the first score
    std::optional<std::string> read;  // the text read from the source, when words are watched
    bool paused = false;
    friend bool operator==(const DetectorSourceStatus&, const DetectorSourceStatus&) = default;
};
template <std::same_as<DetectorSourceStatus> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "DetectorSourceStatus", json::required("source", &Self::source),
        json::optional("role", &Self::role), json::required("state", &Self::state),
        json::optional("score", &Self::score),
        json::optional_defaulted("read", &Self::read).omit_when(json::when_none),
        json::defaulted("paused", &Self::paused).omit_when(json::when_false));
}

struct DetectorStatus {
    Uuid detector;
    std::vector<DetectorSourceStatus> sources;  // in the detector's source order
    std::optional<std::string> problem;         // what keeps it from working
    friend bool operator==(const DetectorStatus&, const DetectorStatus&) = default;
};
template <std::same_as<DetectorStatus> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("DetectorStatus", json::required("detector", &Self::detector),
                        json::required("sources", &Self::sources),
                        json::optional("problem", &Self::problem));
}

// A rule that ran when the detector fired.
struct FireRule {
    Uuid id;
    std::string name;
    std::string action;
    friend bool operator==(const FireRule&, const FireRule&) = default;
};
template <std::same_as<FireRule> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("FireRule", json::required("id", &Self::id),
                        json::required("name", &Self::name),
                        json::required("action", &Self::action));
}

// How well one reference matched.
struct RefScore {
    uint64_t index = 0;  // in the detector's reference list
    std::string which;
    std::string kind;
    std::optional<std::string> file;   // a picture reference's file
    std::optional<std::string> words;  // a words reference's words
    std::optional<float> score;
    DetectorRegion region{};                 // where it was looked for
    std::optional<DetectorRegion> found_at;  // where it was found
    friend bool operator==(const RefScore&, const RefScore&) = default;
};
template <std::same_as<RefScore> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "RefScore", json::required("index", &Self::index), json::required("which", &Self::which),
        json::required("kind", &Self::kind),
        json::optional_defaulted("file", &Self::file).omit_when(json::when_none),
        json::optional_defaulted("words", &Self::words).omit_when(json::when_none),
        json::optional("score", &Self::score), json::required("region", &Self::region),
        json::optional_defaulted("found_at", &Self::found_at).omit_when(json::when_none));
}

struct FireEvent {
    std::string id;
    int64_t at_ms = 0;  // milliseconds since 1970-01-01 00:00 UTC
    std::string at;     // the same moment as text
    FireSide kind = FireSide::enter;
    Uuid detector;
    std::string detector_name;
    Uuid source;
    std::string source_name;
    std::optional<std::string> role;
    std::optional<float> score;
    float enter = 0;  // the thresholds in force
    float exit = 0;
    std::optional<RefScore> matched;
    std::optional<RefScore> runner_up;
    std::vector<RefScore> references;
    bool all_pictures = false;
    double margin = 0;
    std::string steadiness;
    uint32_t enter_samples = 0;
    uint32_t exit_samples = 0;
    std::vector<FireRule> rules;
    std::optional<std::string> reason;
    std::optional<std::array<uint32_t, 2>> frame_size;  // width, height
    std::optional<std::string> region_png;              // file names of the saved pictures
    std::optional<std::string> frame_jpg;
    uint64_t dropped_before = 0;  // fire records dropped before this one
    bool saved = true;            // its pictures were saved
    friend bool operator==(const FireEvent&, const FireEvent&) = default;
};
template <std::same_as<FireEvent> Self>
constexpr auto describe(json::As<Self>) {
    using F = Self;
    constexpr auto when_zero = [](uint64_t v) { return v == 0; };
    constexpr auto when_true = [](bool v) { return v; };
    return json::record(
        "FireEvent", json::required("id", &F::id), json::required("at_ms", &F::at_ms),
        json::required("at", &F::at), json::required("kind", &F::kind),
        json::required("detector", &F::detector),
        json::required("detector_name", &F::detector_name), json::required("source", &F::source),
        json::required("source_name", &F::source_name),
        json::optional_defaulted("role", &F::role).omit_when(json::when_none),
        json::optional_defaulted("score", &F::score), json::required("enter", &F::enter),
        json::required("exit", &F::exit), json::optional_defaulted("matched", &F::matched),
        json::optional_defaulted("runner_up", &F::runner_up),
        json::required("references", &F::references),
        json::required("all_pictures", &F::all_pictures), json::required("margin", &F::margin),
        json::required("steadiness", &F::steadiness),
        json::required("enter_samples", &F::enter_samples),
        json::required("exit_samples", &F::exit_samples), json::required("rules", &F::rules),
        json::optional_defaulted("reason", &F::reason).omit_when(json::when_none),
        json::optional_defaulted("frame_size", &F::frame_size).omit_when(json::when_none),
        json::optional_defaulted("region_png", &F::region_png).omit_when(json::when_none),
        json::optional_defaulted("frame_jpg", &F::frame_jpg).omit_when(json::when_none),
        json::defaulted("dropped_before", &F::dropped_before).omit_when(when_zero),
        json::defaulted("saved", &F::saved).omit_when(when_true));
}

// Compact JSON text; arrays in list order.
Result<std::string> detector_statuses_text(const std::vector<DetectorStatus>& statuses);
Result<std::string> fire_events_text(const std::vector<FireEvent>& events);
// One fire record as the fire log keeps it: the whole text, only white space after it.
std::expected<FireEvent, json::ReadError> read_fire_event(std::string_view text);

}  // namespace tandra
