#pragma once
// The process-wide device session: what the studio remembers per source, for the life of the
// process only, to settle a device match that the stored identity alone cannot: the device the
// user picked by hand (a pin), the device found last with the others that looked the same (its
// lookalikes), a one-shot flag that the device was just picked, and the device each source's open
// input holds (its claim). Every operation holds the
// "device session" lock for its whole length and takes no other lock; any thread may call them.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "model/devices/device_identity.h"
#include "model/devices/device_match.h"

namespace tandra {

// A source and the present device an edit points it at.
struct DeviceInUse {
    Uuid source;
    DeviceIdentity device;
    friend bool operator==(const DeviceInUse&, const DeviceInUse&) = default;
};

struct DeviceMemory {
    DeviceIdentity device;                   // the device resolved last
    std::vector<DeviceIdentity> lookalikes;  // others seen beside it that looked the same

    friend bool operator==(const DeviceMemory&, const DeviceMemory&) = default;
};

// Whether `device` is the remembered one again: same class, back end, serial (or the lack of
// one), instance, and USB ids with model, or kind with name; and it is not a known lookalike.
bool matches_remembered(const DeviceMemory& memory, const DeviceIdentity& device);

// match_identity, then the source's pin and memory; the memory learns from a firm answer.
DeviceMatchOutcome resolve_device_identity(const Uuid& source, const DeviceIdentity& stored,
                                           std::span<const DeviceIdentity> devices,
                                           std::span<const std::string> taken);

// Whether the identity knows nothing of its device but the id (a name, when it has one, that is
// the id itself): what is kept of a source whose device was away when it was looked for. The
// match finds no present device for it unless the id is a lasting one, yet it stands for
// whichever device carries that id, as the source's device id does.
bool knows_only_its_id(const DeviceIdentity& identity);

// The index of the device to open; when the stored identity finds nothing, the remembered
// device is looked for as well. Otherwise the status text for the source (device_status_text).
Result<size_t> resolve_source_device(const Uuid& source, const DeviceIdentity& stored,
                                     std::span<const DeviceIdentity> devices,
                                     std::span<const std::string> taken);

// The user picked `identity` for the source: it becomes the pin and the remembered device, and
// is no longer counted among the source's lookalikes.
void pin_device(const Uuid& source, const DeviceIdentity& identity);
void unpin_device(const Uuid& source);

// The source now uses `device`, one of the present devices, since an edit that pointed it there
// committed: it becomes the remembered device and is no longer counted among the source's
// lookalikes. Unlike a pick by hand, no pin is made.
void device_session_remember(const Uuid& source, const DeviceIdentity& device);
// Drops the pin only when it is still `identity`, so a late caller cannot undo a newer pick.
void unpin_device_if(const Uuid& source, const DeviceIdentity& identity);

void mark_device_chosen(const Uuid& source);
// Whether the source was marked since the last take; clears the mark.
bool take_device_chosen(const Uuid& source);

std::optional<DeviceMemory> remembered_device(const Uuid& source);

// The source's open input holds the device of this key (replacing an earlier claim of the
// source); kept until `release_device_claim`.
void claim_device(const Uuid& source, std::string device_key);
// Claims the device of this key for the source (as claim_device) unless another source claims
// it already: that source is answered and nothing changes. One look and one entry under the lock,
// so of two sources claiming one device at once only one gets it.
std::optional<Uuid> claim_device_unless_held(const Uuid& source, std::string device_key);
// Removes the source's claim; nothing happens when it holds none.
void release_device_claim(const Uuid& source);
// The key of the device the source holds, if any.
std::optional<std::string> device_claim(const Uuid& source);

// Forgets the pin, the memory and the mark of the source: its collection has closed.
void forget_device_session(const Uuid& source);

}  // namespace tandra
