#pragma once
// The commands that drive a timer source (start, pause, reset, add, remove or set time) with
// their undo labels, and the clock text of a time.

#include <QJsonObject>
#include <QString>
#include <QtGlobal>

namespace tandra {

class CoreClient;

namespace timers {

// The most time a timer holds: 10000 hours.
inline constexpr qint64 kMaxMs = 36000000000;

// {"cmd": "timer", "source", "op"}, with "ms" for "add", "remove" and "set" only.
QJsonObject command(const QString& sourceId, const QString& op, qint64 ms);
// "Start timer", "Add time", ...; any op it does not know: "Set time".
QString undoLabel(const QString& op);
// Sends one timer command as its own undoable step.
void send(CoreClient& client, const QString& sourceId, const QString& op, qint64 ms);
// "1:00:00", "36:00:00", "5:00", "0:59"; a negative time shows "0:00".
QString clockText(qint64 ms);
// The milliseconds of a typed duration ("1:30:00", "90m", "1h 30m"), negative when it is none.
qint64 parseDuration(const QString& text);

}  // namespace timers
}  // namespace tandra
