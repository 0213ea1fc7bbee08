#pragma once
// A change of the remote-control settings from the studio: the keys it understands (others, and
// values of the wrong type or out of range, are ignored), the file saved, the listeners whose keys
// were present stopped and the server brought into line again. Answers the status.

#include "control/server/server.h"
#include "json/value.h"

namespace tandra::control {

json::Value apply_control_settings(ControlServer& server, const json::Value& changes);

// A paired device's scopes from {"preset": name} (which wins) or {"scopes": [names]} (known names
// kept in their fixed order, once each). Answers the status or {"error": text}; the device's open
// sessions go on, checked by the new scopes from their next request.
json::Value set_device_scopes(ControlServer& server, const std::string& device_id,
                              const json::Value& params);

}  // namespace tandra::control
