#include "live/go_live_hooks.h"

namespace tandra::golive::hooks {

GoLiveDialog::AudioPlanSource& audioPlanSource() {
    static GoLiveDialog::AudioPlanSource source;
    return source;
}

GoLiveDialog::ViewerMixCard& viewerMixCard() {
    static GoLiveDialog::ViewerMixCard card;
    return card;
}

GoLiveDialog::SilentSoundCheck& silentSoundCheck() {
    static GoLiveDialog::SilentSoundCheck check;
    return check;
}

GoLiveDialog::DestinationEditor& destinationEditor() {
    static GoLiveDialog::DestinationEditor editor;
    return editor;
}

}  // namespace tandra::golive::hooks
