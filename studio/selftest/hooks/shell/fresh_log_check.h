#pragma once
// "--fresh-log-check": 3.5 s after the window shows, starts a fresh session log the user's way
// (Settings › Help › Start a Fresh Log) and checks from the files that the log moved on: the
// current and previous paths, the status bar's confirmation, the old file's end line naming the
// new one, the new file's opening lines and system lines, and the performance lines going on in
// it (with TANDRA_LOG_PERF_MS at 1000 or more; the default minute writes none in time). One info
// line "fresh-log-check: ok" or "fresh-log-check: FAIL <why>"; the run ends with 0 or 1.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

// The new log's text: why it doesn't open as a fresh mid-session log with its system and
// performance lines, none when it does.
std::optional<QString> freshLogProblem(const QString& text);
// How long after the switch the new log is read: two sampler periods and half a second.
int freshLogSecondLookMs(const QByteArray& perfSetting);

std::vector<HookRow> freshLogHooks();

}  // namespace tandra::selftest
