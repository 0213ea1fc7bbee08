#pragma once
// The headphones rule: when desktop audio that reaches the stream captures the very output the
// headphones play on, whatever the headphones play is heard on stream, so chat sounds stay quiet.

#include <optional>
#include <string>
#include <vector>

#include "audio/engine/input_plan.h"
#include "model/state/model_state.h"

namespace tandra {

// The device references of the desktop-audio inputs that reach the stream: output sources on a
// named device, not muted, on some track and not heard in the headphones only.
std::vector<std::string> desktop_audio_devices(const std::vector<audio::InputPlan>& plans,
                                               const ModelState& state);

// `headphones` is monitor bus 1's device (none: off; empty: the default output, known as
// `default_output`). A desktop-audio reference may name the output's monitor (".monitor").
bool cues_on_stream_risk(const std::optional<std::string>& headphones,
                         const std::optional<std::string>& default_output,
                         const std::vector<audio::InputPlan>& plans, const ModelState& state);

}  // namespace tandra
