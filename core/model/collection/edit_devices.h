#pragma once
// The device layer's part in the edits that come from outside the core, given to the collection
// when it opens: the collection itself knows no present device, so it asks this for the identities
// an edit stores beside the sources it points at devices.

#include <functional>
#include <vector>

#include "model/devices/device_session.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/state/model_state.h"

namespace tandra {

struct EditDevices {
    // Appends to the transaction the identities of the devices it points sources at, read against
    // `snapshot` (the state last published), and answers the sources with the devices they now
    // use, which the device session learns once the transaction commits.
    std::function<std::vector<DeviceInUse>(Transaction&, const ModelState& snapshot)> attach;
    // Told after the device session learned devices from a committed edit.
    std::function<void()> learned;
};

}  // namespace tandra
