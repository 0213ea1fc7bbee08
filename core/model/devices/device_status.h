#pragma once
// The status texts a source shows when its device cannot be opened, and where a source that
// holds a device is seen, for telling the user who has it.

#include <optional>
#include <string>
#include <string_view>

#include "base/uuid.h"
#include "model/devices/device_identity.h"
#include "model/devices/device_match.h"
#include "model/state/model_state.h"

namespace tandra {

std::string device_status_text(DeviceMatch outcome, const DeviceIdentity& stored);

// "Waiting for <label>; it's in use by "<source>"", with " in scene "<scene>"" when known.
std::string in_use_text(const DeviceIdentity& identity, std::string_view source_name,
                        std::optional<std::string_view> scene_name);

// The name of the first scene, in the collection's scene order, with a layer that shows the
// source itself (a nested scene that shows it does not count).
std::optional<std::string> scene_showing_source(const ModelState& state, const Uuid& source);

}  // namespace tandra
