#pragma once
// The step bodies that act on a source's sound or media and on the outputs: muting, setting the
// volume, playing a media source from the start, and switching an output (stream, recording,
// replay buffer, virtual camera) on, off or over. Reading checks the form only.

#include <optional>

#include "base/base.h"
#include "json/json.h"
#include "model/persisted_enums.h"

namespace tandra {

// "on" mutes, "off" unmutes, "toggle" does the other.
struct StepSetMuted {
    Uuid source;
    Switch to = Switch::on;
    friend bool operator==(const StepSetMuted&, const StepSetMuted&) = default;
};
constexpr auto describe(json::As<StepSetMuted>) {
    return json::fields(json::required("source", &StepSetMuted::source),
                        json::required("to", &StepSetMuted::to));
}

// No gain means silent. Always written: null for none, and for a gain that is not finite (a
// number beyond the 32-bit range reads as infinite), which then reads back as silent.
struct StepSetVolume {
    Uuid source;
    std::optional<float> gain_db;
    friend bool operator==(const StepSetVolume&, const StepSetVolume&) = default;
};
constexpr auto describe(json::As<StepSetVolume>) {
    return json::fields(json::required("source", &StepSetVolume::source),
                        json::optional_defaulted("gain_db", &StepSetVolume::gain_db));
}

struct StepRestartMedia {
    Uuid source;
    friend bool operator==(const StepRestartMedia&, const StepRestartMedia&) = default;
};
constexpr auto describe(json::As<StepRestartMedia>) {
    return json::fields(json::required("source", &StepRestartMedia::source));
}

struct StepOutput {
    OutputKind output = OutputKind::stream;
    Switch to = Switch::on;
    friend bool operator==(const StepOutput&, const StepOutput&) = default;
};
constexpr auto describe(json::As<StepOutput>) {
    return json::fields(json::required("output", &StepOutput::output),
                        json::required("to", &StepOutput::to));
}

}  // namespace tandra
