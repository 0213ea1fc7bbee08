#pragma once
// Which camera's picture a camera source shows when another camera already captures its device,
// and the status line of a Spout source.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/uuid.h"
#include "model/records/sources/source.h"
#include "render/sources/live/live_queries.h"

namespace tandra::render {

using SourceLinks = std::unordered_map<Uuid, Uuid, LiveIdHash>;
using DeviceOwners = std::unordered_map<std::string, Uuid>;

// From `start`, links[start], ... to the first id that is no key; none when `start` is no key,
// or the chain comes back to it or takes as many steps as the map has entries.
std::optional<Uuid> follow_id_links(const SourceLinks& links, const Uuid& start);

// The device a camera opens, as the key that tells two cameras on one device: its
// "device_path", else its "device" (a text, a choice or a path), white space at both ends removed;
// none when neither names anything. A camera whose recorded identity tells its device apart is
// keyed by what in it is the device's own (its serial, else its port) instead, so two cameras
// named alike but recorded as two devices are two keys (and two cameras meaning one device by
// different words are found out when they open).
std::optional<std::string> camera_device_key(const Source& camera);

// The camera whose picture `source` shows instead of opening its device (`device_key`) again;
// none for a source that is no camera, or that would show itself.
std::optional<Uuid> shared_camera_owner(const DeviceOwners& owners, const SourceLinks& links,
                                        const Uuid& source, std::string_view type_id,
                                        const std::optional<std::string>& device_key);
// The same for a source with its own device key.
std::optional<Uuid> shared_camera_owner(const DeviceOwners& owners, const SourceLinks& links,
                                        const Source& source);

// Writes "\t[spout] \"<name>\": <status>" when the status differs from the last one kept.
void set_spout_status(std::optional<std::string>& last, std::string_view name, std::string status,
                      const std::function<void(std::string_view)>& print = {});

}  // namespace tandra::render
