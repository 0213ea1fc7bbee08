#pragma once
// The device reconcile pass: capture sources follow their devices across re-plugging and new
// ids, and cameras get their sound decided; everything that changed is one system edit.

#include <optional>
#include <string>
#include <vector>

#include "audio/devices/device_host.h"
#include "model/audio/audio_input_pairing.h"
#include "model/commands/command.h"
#include "model/devices/device_identity.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/state/model_state.h"

namespace tandra {

// Listing is slow: a pass lists only the kinds some source needs.
struct DeviceKindsNeeded {
    bool video = false;  // some camera
    bool audio = false;  // a device audio source, or a camera whose sound is not off
    friend bool operator==(const DeviceKindsNeeded&, const DeviceKindsNeeded&) = default;
};
DeviceKindsNeeded device_kinds_needed(const ModelState& state);

// Every present device (video first, then audio endpoints) and the audio inputs with what the
// listing knows of them, each in the order the system listed them.
struct ListedDevices {
    std::vector<DeviceIdentity> devices;
    std::vector<AudioEndpointEntry> inputs;
};

// Appends the endpoints the sound server lists.
void add_audio_endpoints(ListedDevices& listed, const std::vector<audio::AudioDevice>& endpoints);

struct ReconcileRun {
    std::vector<Command> commands;  // the sources' device identities, then the cameras' sound
    std::vector<std::string> lines;
};

// One run over the snapshot against the listed devices: the start lines of cameras not seen
// before, the sources' device identities, then the cameras' sound.
ReconcileRun reconcile_devices(const ModelState& state, const ListedDevices& listed);

// The run's commands as one edit labelled "Device identities"; none when nothing changed.
std::optional<Transaction> device_identities_transaction(std::vector<Command> commands);

}  // namespace tandra
