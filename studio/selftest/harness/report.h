#pragma once
// Report lines of the hooks on standard output, each flushed at once so that it is complete
// before the step goes on (and before the process ends).

#include <QJsonObject>
#include <QString>

namespace tandra::selftest {

// Writes `line` and a newline.
void reportLine(const QString& line);
// Writes the report as indented JSON; the exit code is 0 when its "ok" holds, else 1.
int reportJson(const QJsonObject& report);
// "true" or "false", as the report lines write a check's outcome.
QString trueOrFalse(bool holds);

}  // namespace tandra::selftest
