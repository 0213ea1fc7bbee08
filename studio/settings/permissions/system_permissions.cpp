#include "settings/permissions/system_permissions.h"

#include "core/core_string.h"
#include "ffi/tandra_core.h"

namespace tandra::permissions {
namespace {

SystemPermissions& answersInUse() {
    static SystemPermissions answers = SystemPermissions::here();
    return answers;
}

}  // namespace

SystemPermissions SystemPermissions::here() {
    SystemPermissions answers;
    answers.platform = 2;
    // Nothing on this system asks the user for these: the desktop's own screen-share dialog (on
    // Wayland) chooses a screen each time and is no lasting permission.
    answers.consent = [](Kind) { return NothingToDo; };
    answers.cameraStatus = [] { return parseObject(takeCoreString(core_vcam_ready())); };
    answers.cameraSetup = [] { takeCoreString(core_vcam_setup()); };
    // There is no settings page for any kind here.
    answers.openSettings = [](Kind) {};
    answers.report = [](TandraCore* core, const char* name, bool allowed) {
        core_permission_report(core, name, allowed ? 1 : 0);
    };
    return answers;
}

const SystemPermissions& systemPermissions() {
    return answersInUse();
}

void setSystemPermissions(SystemPermissions answers) {
    SystemPermissions here = SystemPermissions::here();
    if (!answers.consent) {
        answers.consent = here.consent;
    }
    if (!answers.cameraStatus) {
        answers.cameraStatus = here.cameraStatus;
    }
    if (!answers.cameraSetup) {
        answers.cameraSetup = here.cameraSetup;
    }
    if (!answers.openSettings) {
        answers.openSettings = here.openSettings;
    }
    if (!answers.report) {
        answers.report = here.report;
    }
    answersInUse() = std::move(answers);
}

void restoreSystemPermissions() {
    answersInUse() = SystemPermissions::here();
}

}  // namespace tandra::permissions
