#pragma once
// The steps hooks are made of: chains that run a step function from step 0 one timer step at a
// time, pollers that wait a bounded number of ticks for a dialog or pop-up found by its class and
// object name (never another window), and the picture steps that save a widget, the open pop-up or
// the open modal dialog and give the hook's exit code: 0 written, 3 missing or not written.

#include <QString>

#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace tandra::selftest {

using StepFunction = std::shared_ptr<std::function<void(int step)>>;

// Runs step 0 after `delayMs`, bound to `context`.
void startChain(QObject* context, int delayMs, StepFunction steps);
// Runs step `done` + 1 after `delayMs`, bound to `context`.
void nextStep(QObject* context, int delayMs, StepFunction steps, int done);

// What a step looks for: the class (by QObject::inherits) and the object name it must have.
struct WindowMatch {
    const char* className = "QWidget";
    QString objectName;
};
enum class Opened { Popup, Modal };

// The active pop-up or modal widget when it is the one looked for; null otherwise.
QWidget* openWindow(Opened kind, const WindowMatch& match);

// How many ticks a poller waits at most.
inline constexpr int kPollTicks = 60;
// Polls every `intervalMs` until the window is open, then calls `found` with it; after kPollTicks
// ticks without it, calls `found` with null. The poller's timer is bound to `context`.
void waitForWindow(QObject* context, Opened kind, const WindowMatch& match, int intervalMs,
                   std::function<void(QWidget*)> found);
// Polls for the modal dialog and, once it is visible, hands it to `handler` 300 ms later unless
// it closed in between. Gives up after kPollTicks ticks (then `gaveUp`, when set).
void handOverModal(QObject* context, const WindowMatch& match, int intervalMs,
                   std::function<void(QWidget*)> handler, std::function<void()> gaveUp = {});

// Renders the whole widget and saves it at `path` (format by its suffix); whether it was written.
bool savePicture(QWidget* widget, const QString& path);
// 0 when the widget's picture was written, 3 when there is no widget or it was not written.
int pictureOf(QWidget* widget, const QString& path);
// The open pop-up's picture, then the pop-up closed.
int picturePopup(const WindowMatch& match, const QString& path);
// The open modal dialog's picture, then the dialog rejected (never accepted).
int pictureModal(const WindowMatch& match, const QString& path);
// Ends the run: the event loop returns `code`.
void endRun(int code);

}  // namespace tandra::selftest
