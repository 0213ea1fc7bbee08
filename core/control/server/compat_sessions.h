#pragma once
// What the compatibility port hands each admitted connection to: the compatibility protocol's
// session over the studio's host, controller and actions, with the listener's salt, password and
// lock-out record.

#include <memory>

#include "control/controller/control_host.h"
#include "control/controller/session/controller.h"
#include "control/files/settings.h"
#include "control/server/obs_port.h"
#include "control/server/session_methods.h"

namespace tandra::control {

// A fresh salt for the listener that starts with it.
ObsListener::Serve compat_sessions(std::shared_ptr<ControlHost> host,
                                   std::shared_ptr<ControllerCore> controller,
                                   std::shared_ptr<ControlActions> actions,
                                   const ObsCompatSettings& settings, const Clock& clock);

}  // namespace tandra::control
