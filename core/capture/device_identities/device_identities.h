#pragma once
// Tying sources to the devices they were pointed at, in the same edit: before a transaction goes
// to the model, every camera, audio input or audio output that it creates or points at a device
// gets that device's stable identity stored beside it, so the undo step that changes the device
// also changes the identity, and a renumbered device is found again later.

#include <functional>
#include <memory>
#include <vector>

#include "base/uuid.h"
#include "capture/device_identities/present_devices.h"
#include "model/collection/edit_devices.h"
#include "model/devices/device_identity.h"
#include "model/devices/device_session.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/state/model_state.h"

namespace tandra {

// Appends to the transaction's commands, after all it had, a "device_identity" set_property for
// each source that a create_source or a "device" set_property concerns (the present device's
// identity when the device text is one's id, else no value, which clears a stale identity), then
// an "audio_identity" one for each "audio_device" set to a present audio input. Answers the
// (source, device) pairs that the device session learns once the transaction commits. A
// transaction without such commands is left as it is and lists nothing.
std::vector<DeviceInUse> attach_device_identities(Transaction& transaction,
                                                  const ModelState& snapshot,
                                                  const PresentDevices& present);

// The collection's device layer (spawn_model's): attach_device_identities over the list `present`
// answers at each edit (none: nothing is attached), and `learned` told after the device session
// learned devices.
EditDevices edit_devices(std::function<std::shared_ptr<const PresentDevices>()> present,
                         std::function<void()> learned);

}  // namespace tandra
