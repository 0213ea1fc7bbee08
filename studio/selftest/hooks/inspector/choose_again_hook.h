#pragma once
// "--choose-again-check": on a collection whose selected layer is a window capture, the capture
// asks the window-choice dialog once by itself; whoever runs the check closes each dialog without
// choosing. The check waits for that first dialog, makes sure it is not asked again by itself,
// then clicks "Choose window…" three times: each click asks exactly one dialog, the status says
// "Starting the capture…" while it is up and "No window is shared … Choose again" once it closed,
// and the button stays usable with nothing blocking the window. "choose-again: ok, asked N times,
// every one on a click but the first" and 0, or "choose-again: FAIL" with each failure and 11
// (also at once, with no line, when the window has no inspector).

#include <QString>
#include <QStringList>

#include <functional>

#include "selftest/registry.h"

class QPushButton;
class QScrollArea;
class QWidget;

namespace tandra::selftest {

HookRow chooseAgainHook();

// The searches and checks, over the inspector's scroll area's page.
// The visible "Choose window…" button, or null.
QPushButton* findChooseWindowButton(QScrollArea* scroll);
// The first visible capture status ("No window is shared…", "Starting the capture…",
// "Capturing…"), or empty.
QString captureStatusText(QScrollArea* scroll);
bool statusSaysChooseAgain(QScrollArea* scroll);
// Appends `what` and why to `failures` for a missing, greyed-out or still pressed button, a dialog
// blocking the window or a disabled window; whether the button is there and enabled.
bool checkChooseWindowButton(QScrollArea* scroll, QStringList& failures, const QString& what);
// A click at the widget's centre through its window, as a real pointer's (scrolled into view).
void clickWidgetCentre(QScrollArea* scroll, QWidget* widget);

// Runs the check over `scroll` (500 ms after the call) with `asked`, how many window-choice
// dialogs were asked so far; the run ends with its code.
void startChooseAgainCheck(QScrollArea* scroll, std::function<quint64()> asked);

}  // namespace tandra::selftest
