#include "shell/quit_tail.h"

#include <QString>

#include "diagnostics/shutdown.h"
#include "window/live/live_control.h"
#include "window/main_window.h"

namespace tandra::shutdown {

bool savePending() {
    return hasSaver();
}

bool flushSave(int milliseconds) {
    // The shared step records "saving the collection" and says when the save is left to the core.
    return saveCollection(milliseconds);
}

}  // namespace tandra::shutdown

namespace tandra {
namespace {

// As long as a closed window gives its outputs to stop.
constexpr int kQuitOutputsMs = 10000;

}  // namespace

void endLiveForQuit(MainWindow& window) {
    // A window closed by its user has stopped them already (the quit's steps aren't told twice).
    LiveControl* live = window.live();
    if (live != nullptr && (live->anythingOnAir() || live->isLive())) {
        live->stopForQuit(kQuitOutputsMs);
    }
}

void runQuitTail(const QuitTailSteps& steps) {
    if (steps.savePending && steps.savePending() && steps.flushSave) {
        steps.flushSave(kQuitTailSaveMs);
    }
    if (steps.endLive) {
        steps.endLive();
    }
    shutdown::step(QStringLiteral("closing the window, its sources and the renderer"));
}

QuitTailSteps quitTailSteps(MainWindow& window) {
    return {shutdown::savePending, shutdown::flushSave, [&window] { endLiveForQuit(window); }};
}

}  // namespace tandra
