#pragma once
// "--go-live <WHIP address>" (picture run, TANDRA_TEST_HOOKS only, on a collection named on the
// command line): at 900 ms the main window goes live to that one WHIP endpoint, the stream's
// titles kept as they are; at the wait (at least 3000 ms, "--wait" when longer) + 900 ms it
// prints "live:" with the core's live status ("null" when there is none), pictures the main
// window, ends the stream and exits with 0 when the picture was written, else 3.

#include <QByteArray>
#include <QJsonArray>
#include <QString>

#include "selftest/registry.h"

namespace tandra::selftest {

// The one destination the hook goes live to, its stream info kept.
QJsonArray whipGoLiveDestinations(const QString& address);
// When the report step runs after start: the larger of 3000 and the "--wait" value, plus 900.
int whipReportAtMs(const QStringList& arguments);
// "live:" and the status text, or "null" when the core gave none.
QString whipLiveLine(const QByteArray& status);

HookRow goLiveWhipHook();

}  // namespace tandra::selftest
