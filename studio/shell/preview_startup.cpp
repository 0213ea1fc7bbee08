#include "shell/preview_startup.h"

#include "preview/present_policy.h"
#include "preview/preview_widget.h"

namespace tandra::previewstartup {

void applyBeforeWindow() {
    PreviewWidget::applyHardwareDecoding();
    PreviewWidget::applyWebSettings();
    PreviewWidget::applyGpuPriority();
    // Early, before any preview marks itself as drawing on the card: the marker found now can
    // only be the last run's.
    presentPolicy::checkCrash();
}

void cleanEnd() {
    previewPresentCleanRun();
}

}  // namespace tandra::previewstartup
