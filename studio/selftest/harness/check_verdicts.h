#pragma once
// How the checks record and report their verdicts and wait while the window runs: a step's
// verdict on the check's ok flag, the raid check's failure line and status, the picture of an
// open modal dialog (then dismissed), and the core's JSON answers read and given back.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace tandra {
class CoreClient;
}

namespace tandra::selftest {

// A failed step writes "multi-select: failed: <step>" as a warning; the flag only ever goes from
// true to false.
void recordMultiSelectStep(bool& ok, bool passed, const QString& step);
// Writes "raid-step: FAIL <message>" on standard error; the check's exit code, 4.
int reportRaidStepFailure(const QString& message);
// Serves the pending events and sleeps 10 ms, once for every whole 10 ms of `ms`.
void waitPumpingEvents(int ms);

// The text as a JSON object: empty for no text or text that is not one.
QJsonObject jsonObjectOf(const char* text);
// The core's answer read as jsonObjectOf, then given back to the core (nothing for null).
QJsonObject readCoreReply(char* text);
// The core's raid status ("active" and the rest).
QJsonObject raidStatus();

// The active modal dialog (a QDialog only) pictured whole at `path` and rejected; `saved` says
// whether the picture was written. Nothing, `saved` untouched, without one.
void snapshotModalDialog(bool& saved, const QString& path);

// Every edit the core refuses written as the warning "<prefix>: refused: <message>" while
// `context` lives.
void reportRefusals(CoreClient& client, QObject* context, const QString& prefix);

// The viewer-mix list's scroll after a tick: "viewer-mix-scroll: ok|FAIL (before B, after A,
// max M)" printed; 0 when it moved by 2 or less, else 4.
int viewerMixScrollVerdict(int before, int after, int maximum);
// "fresh-log-check: FAIL <reason>" as an info line; the run's code, 1.
int freshLogFail(const QString& reason);

// The choose-again check once its first dialog closed: `asked` (how many answers the core still
// waits for) exactly 1 goes on with `next`(0); any other count is the failure "the closed dialog
// was asked again by itself (<count> times)", and the failures are reported.
void checkAskedOnce(int asked, QStringList& failures, const std::function<void(int step)>& next);
// "choose-again: FAIL" and each failure on its own line indented by two blanks, as one info
// line; nothing when there is none.
void reportChooseAgainFailures(const QStringList& failures);

}  // namespace tandra::selftest
