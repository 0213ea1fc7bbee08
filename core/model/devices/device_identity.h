#pragma once
// The functions over a stored device identity: a fresh one of a listed device, its label, and
// whether two denote one device.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/records/sources/device_identity.h"

namespace tandra {

// A fresh identity of a listed device: the four texts copied, and the id kept as `stable_id`
// unless it is empty, a "/dev/" node or a plain unsigned 64-bit decimal number ("+7" included):
// such ids are handed out anew at every start and say nothing lasting about the device.
DeviceIdentity new_identity(std::string_view device_class, std::string_view backend,
                            std::string_view id, std::string_view name);

// The device class of the sources of a type ("video" for cameras, "audio_input" and
// "audio_output" for the audio sources), which is the class of the devices they can use; none for
// sources that hold no device.
std::optional<std::string_view> source_device_class(std::string_view type_id);

// The word by which status texts name the device: the model when it is known, else the name.
std::string_view identity_label(const DeviceIdentity& identity);

// Whether two identities denote one device. Texts compare byte for byte. Without a location on
// either side only the ids decide; with both, the locations must match, and then the instances
// too when both have one; the id is then not consulted.
bool same_device(const DeviceIdentity& a, const DeviceIdentity& b);

// Removes every entry that is the same device as `device`, keeping the order of the rest.
void remove_same_device(std::vector<DeviceIdentity>& identities, const DeviceIdentity& device);

}  // namespace tandra
