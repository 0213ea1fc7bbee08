#pragma once
// Per-source device look-ups over the system's current device lists, for the camera and
// microphone pairing and the list of devices in use. Every look-up answers nothing rather than
// an error: a source without an answer has no device.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/uuid.h"
#include "model/audio/audio_input_pairing.h"
#include "model/devices/device_identity.h"
#include "model/records/sources/source.h"

namespace tandra {

// Whether a listed device is the one an identity text names: its id exactly, else (for an id
// with a ":") its id after the first ":", else its stable id. Bytes compared exactly.
bool device_entry_matches(const DeviceIdentity& entry, std::string_view text);

// The device a capture source's settings name: the "device" text, else the imported
// "device_id", else "device_path"; a text that is blank or "default" names none. The first
// listed input it matches, else (or when no text names one) the source's stored identity, which
// need not be listed now.
std::optional<DeviceIdentity> find_source_device(const Source& source,
                                                 std::span<const AudioEndpointEntry> inputs);

struct MicrophoneDevice {
    Uuid source;
    AudioEndpointEntry device;
    friend bool operator==(const MicrophoneDevice&, const MicrophoneDevice&) = default;
};

// The input a microphone source captures: the device its settings or its stored identity name,
// placed in the list (the listed entry on a firm match, else the device as found); with neither,
// the system's default input. Nothing when the named device is not found or no input is the
// default.
std::optional<MicrophoneDevice> microphone_device(const Source& source,
                                                  std::span<const AudioEndpointEntry> inputs);

// The first audio input source (an application's sound excepted) in the given order that yields
// a device.
std::optional<MicrophoneDevice> first_microphone_device(std::span<const Source* const> sources,
                                                        std::span<const AudioEndpointEntry> inputs);

struct SourceDeviceName {
    Uuid source;
    std::string name;
    friend bool operator==(const SourceDeviceName&, const SourceDeviceName&) = default;
};

// The name of the listed device the source's identity firmly matches; nothing otherwise.
std::optional<SourceDeviceName> source_device_name(const Uuid& source,
                                                   const DeviceIdentity& identity,
                                                   std::span<const DeviceIdentity> devices);

}  // namespace tandra
