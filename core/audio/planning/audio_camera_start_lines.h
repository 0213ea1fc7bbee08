#pragma once
// One line per camera and process telling how its picture and sound stand when the studio first
// sees it: its sound setting, the endpoint it saved, its picture device, how it pairs and which
// audio inputs are there.

#include <span>
#include <string>
#include <vector>

#include "model/audio/audio_input_pairing.h"
#include "model/devices/device_identity.h"
#include "model/state/model_state.h"

namespace tandra {

// The lines of the cameras not reported before in this process, in id order; each is then
// counted as reported.
std::vector<std::string> camera_start_lines(const ModelState& state,
                                            std::span<const DeviceIdentity> devices,
                                            std::span<const AudioEndpointEntry> inputs);

}  // namespace tandra
