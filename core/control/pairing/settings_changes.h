#pragma once
// A change of the remote-control settings from the studio: the keys it understands (others, and
// values of the wrong type or out of range, are ignored), the file saved, the pieces whose keys
// were present stopped and the server brought into line again. Answers the status.

#include "control/server/server.h"
#include "json/value.h"

namespace tandra::control {

json::Value apply_control_settings(ControlServer& server, const json::Value& changes);

}  // namespace tandra::control
