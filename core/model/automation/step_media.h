#pragma once
// The step bodies that act on a source's sound or media and on the outputs: muting, setting the
// volume, playing a media source from the start, and switching an output (stream, recording,
// replay buffer, virtual camera) on, off or over. Reading checks the form only.

#include <concepts>
#include <optional>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/values/persisted_enums.h"

namespace tandra {

// "on" mutes, "off" unmutes, "toggle" does the other.
struct StepSetMuted {
    Uuid source;
    Switch to = Switch::on;
    friend bool operator==(const StepSetMuted&, const StepSetMuted&) = default;
};
template <std::same_as<StepSetMuted> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("source", &Self::source), json::required("to", &Self::to));
}

// No gain means silent. Always written: null for none, and for a gain that is not finite (a
// number beyond the 32-bit range reads as infinite), which then reads back as silent.
struct StepSetVolume {
    Uuid source;
    std::optional<float> gain_db;
    friend bool operator==(const StepSetVolume&, const StepSetVolume&) = default;
};
template <std::same_as<StepSetVolume> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("source", &Self::source),
                        json::optional_defaulted("gain_db", &Self::gain_db));
}

struct StepRestartMedia {
    Uuid source;
    friend bool operator==(const StepRestartMedia&, const StepRestartMedia&) = default;
};
template <std::same_as<StepRestartMedia> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("source", &Self::source));
}

struct StepOutput {
    OutputKind output = OutputKind::stream;
    Switch to = Switch::on;
    friend bool operator==(const StepOutput&, const StepOutput&) = default;
};
template <std::same_as<StepOutput> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("output", &Self::output), json::required("to", &Self::to));
}

}  // namespace tandra
