#pragma once
// What this operating system answers about permissions, behind the permission model. On Linux
// cameras, microphones, X11 screen capture, application sound through PipeWire and hotkeys ask
// no permission at all: they have nothing to do, which is not the same as a grant. The virtual
// camera needs the v4l2loopback driver, which the core looks for. Tests put answers of their own
// in its place.

#include <QJsonObject>

#include <functional>

#include "settings/permissions/permissions.h"

struct TandraCore;

namespace tandra::permissions {

struct SystemPermissions {
    Platform platform = 2;
    // The state of a kind other than the virtual camera; on the GUI thread.
    std::function<State(Kind)> consent{};
    // The virtual camera's readiness: {"ready": true} or {"error", "needs_setup"}; any thread.
    std::function<QJsonObject()> cameraStatus{};
    // The camera's one-time set-up; it blocks, so it runs on a pool thread. Its answer is not read:
    // the state is asked again after it.
    std::function<void()> cameraSetup{};
    // Opens the system's settings page of the kind; nothing where the system has none.
    std::function<void(Kind)> openSettings{};
    // Hands one capture permission ("camera", "microphone", "screen") to the core.
    std::function<void(TandraCore*, const char* name, bool allowed)> report{};

    // This system's answers.
    static SystemPermissions here();
};

// The answers in use: this system's unless a test set others.
const SystemPermissions& systemPermissions();
// Stand-in answers (tests); empty functions in them keep this system's. `restoreSystemPermissions`
// goes back to this system's.
void setSystemPermissions(SystemPermissions answers);
void restoreSystemPermissions();

}  // namespace tandra::permissions
