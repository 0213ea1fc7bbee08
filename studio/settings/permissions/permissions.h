#pragma once
// The front end's one view of what the operating system lets the studio do: which permission
// kinds this platform has, the state of each, how to ask for one, and what to tell the core. It
// keeps nothing between calls: every question goes to the system again, so a change made in the
// system's settings shows the next time anyone asks. The words for every kind, state and platform
// are here too, for all three platforms (a preview may show any of them).

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

class QObject;
struct TandraCore;

namespace tandra::permissions {

// Plain enumerations: callers compare a state with 2 (below it the feature may be used now), so
// the values and their order are fixed.
enum Kind : int32_t { Camera = 0, Microphone = 1, Screen = 2, Hotkeys = 3, VirtualCamera = 4 };
enum State : int32_t {
    NothingToDo = 0,        // the platform needs no permission for this kind
    Allowed = 1,            // the system allows it
    NotYet = 2,             // must be asked for, or set up once, before use
    TurnedOff = 3,          // turned off; only the system's settings can change it
    WaitingInSettings = 4,  // the user still has to finish something there, or restart the studio
};

// 0 macOS, 1 Windows, 2 Linux; any other number gives empty lists and texts.
using Platform = int;

QList<Kind> kindsFor(Platform platform);
QList<Kind> kinds();
Platform currentPlatform();

// The kind's state now; on the GUI thread (it may ask the core briefly).
State status(Kind kind);
// What the system says of a kind other than the virtual camera.
State consentState(Kind kind);
// The virtual camera: ready, waiting for a step in the system's settings, or still to be set up.
State vcamState();
// Why the virtual camera is not ready, as the core words it; empty when it is ready.
QString vcamProblem();
// Whether the virtual camera's one-time set-up can make it ready: false when the core says the
// system lacks what it needs (no set-up mends that).
bool vcamSetupHelps();

// Asks for the kind and later calls `done` with the new state, on the context's thread and only
// while the context lives: never inside this call, never with a null context. The virtual
// camera's set-up runs on the pool.
void request(Kind kind, QObject* context, std::function<void(State)> done);
// Opens the system's settings page for the kind where the system has one.
void openSettings(Kind kind);
// Tells the core whether cameras, microphones and screen capture are allowed (one call each).
void reportToCore(TandraCore* core);

QString kindTitle(Kind kind);
QString kindReason(Kind kind);
QString settingsHint(Kind kind, Platform platform);
QString settingsHint(Kind kind);
QString stateText(State state);

}  // namespace tandra::permissions
