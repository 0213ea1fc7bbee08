#pragma once
// The line under each automation's sentence that tells how its latest run went: "Hasn't run
// yet", "Running… (Run button)", "Ran 30 s ago · Run button". The time is handed in, so the texts
// are the same on any machine.

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace tandra {

// How long ago `atMs` was at `nowMs` (both ms since 1970): "just now" below 5 s (a time in the
// future too), "%1 s ago", "%1 min ago", and from an hour on the local clock time "h:mm AP".
QString runAge(qint64 atMs, qint64 nowMs);
// The caption of a rule's latest run record (an empty object: it hasn't run).
QString runCaption(const QJsonObject& latest, qint64 nowMs);
// Each rule's latest record from the core's run log, which lists the newest first.
QHash<QString, QJsonObject> latestRuns(const QJsonArray& runs);

}  // namespace tandra
