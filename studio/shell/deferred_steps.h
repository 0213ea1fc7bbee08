#pragma once
// The work a normal start leaves until the main window is on screen: the note that the
// collection came from a backup, the one-time offer of the system permissions, the crash notice
// or the offer to go live again, and the warm-up of the application and capture lists, each from
// the window's event loop at its own delay. Putting a crashed live session back on air is the
// live control's own first step, at once.

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

namespace tandra {

class CoreClient;
class MainWindow;

namespace deferred {

enum class Step { RecoveredCollectionNote, PermissionsOffer, LiveRecoveryFollowUp, ListsWarmUp };

struct Planned {
    int delayMs = 0;
    Step step = Step::RecoveredCollectionNote;
    friend bool operator==(const Planned&, const Planned&) = default;
};

// In the order they are armed (steps at one delay run in that order). The live recovery's notice
// or offer comes in every start, once the window has settled. A start after a crash
// offers no permissions and warms the lists only after a minute, when the restart has settled.
// A launch a self-test hook drives offers none either: the offer's dialog runs a loop of its own
// over the window the hook is checking, which the hook's own dialogs would then wait behind.
QList<Planned> plan(const QStringList& arguments, bool hookRun);

// What each step does.
struct Actions {
    std::function<void()> noteRecoveredCollection;
    std::function<void()> offerPermissions;
    std::function<void()> followUpLiveRecovery;
    std::function<void()> warmLists;
};

// Arms the plan's steps on `context`'s event loop; a step whose context is gone never runs.
void arm(QObject* context, const QList<Planned>& steps, const Actions& actions);

// The program's own actions for the main window.
Actions actionsFor(MainWindow* window, CoreClient& client);

// Every collection the window opens later gets the same note when it came from its backup or an
// autosave, told by the same once-per-folder rule as at the start.
void noteRecoveredCollectionOnReopen(MainWindow* window, CoreClient& client);

}  // namespace deferred
}  // namespace tandra
