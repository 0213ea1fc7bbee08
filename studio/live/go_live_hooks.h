#pragma once
// The Go live window's process-wide hooks into the main window's services (set through the
// window's static setters, read by its parts); each may be empty.

#include "live/go_live_dialog.h"

namespace tandra::golive::hooks {

GoLiveDialog::AudioPlanSource& audioPlanSource();
GoLiveDialog::ViewerMixCard& viewerMixCard();
GoLiveDialog::SilentSoundCheck& silentSoundCheck();
GoLiveDialog::DestinationEditor& destinationEditor();

}  // namespace tandra::golive::hooks
