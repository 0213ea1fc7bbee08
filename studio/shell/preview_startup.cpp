#include "shell/preview_startup.h"

#include "preview/presentation/present_policy.h"
#include "preview/widget/preview_widget.h"

namespace tandra::previewstartup {

bool wantsCompatiblePresentation(const QStringList& arguments) {
    return arguments.contains(QLatin1String("--snapshot")) &&
           !arguments.contains(QLatin1String("--from-screen"));
}

void applyBeforeWindow(const QStringList& arguments) {
    PreviewWidget::applyHardwareDecoding();
    PreviewWidget::applyWebSettings();
    PreviewWidget::applyGpuPriority();
    if (wantsCompatiblePresentation(arguments)) {
        PreviewWidget::forceCompatiblePresentation();
    }
    // Early, before any preview marks itself as drawing on the card: the marker found now can
    // only be the last run's.
    presentPolicy::checkCrash();
}

void cleanEnd() {
    previewPresentCleanRun();
}

}  // namespace tandra::previewstartup
