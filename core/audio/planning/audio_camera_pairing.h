#pragma once
// Where each camera's sound comes from: the audio input of its own physical device, its device's
// own stream, a device the user chose, or nothing because another source already captures that
// input. Decided once per camera (its "audio_device"); the endpoint it uses ("audio_identity")
// is kept current on every pass.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/audio/audio_input_pairing.h"
#include "model/commands/command.h"
#include "model/devices/device_identity.h"
#include "model/state/model_state.h"

namespace tandra {

struct CameraSoundDecisions {
    std::vector<Command> commands;   // set_property on the cameras, in decision order
    std::vector<std::string> lines;  // one diagnostic line per decision, without line feeds
};

// `devices`: every present video and audio device; `inputs`: the audio inputs with what the
// listing knows of them; both in the order the system listed them.
// The camera's picture device among the present video devices.
std::optional<DeviceIdentity> present_camera_device(const Source& camera,
                                                    std::span<const DeviceIdentity> devices);

CameraSoundDecisions decide_camera_sound(const ModelState& state,
                                         std::span<const DeviceIdentity> devices,
                                         std::span<const AudioEndpointEntry> inputs);

}  // namespace tandra
