#pragma once
// "--soak-orbisk <minutes>" (picture run, TANDRA_TEST_HOOKS only, on a collection named on the
// command line): a long session live to the streaming service. The account opens (signed in with
// the two lines of the TANDRA_TEST_CREDENTIALS file when it gives them, the answer not printed);
// with "--soak-media <file>" a looping media layer "Motion" is added in one step "soak media". At
// 1500 ms the window goes live to the service over Quillet; every minute prints "soak n/m min"
// with "live:" (the live status) and "clock:" (the renderer's clock statistics), each "null" when
// there is none; at the last minute the stream stops ("soak: stopped" and the core's answer) and
// 3000 ms later the run ends with 0. Fewer than one minute, or no number, soaks one minute.
// TANDRA_TEST_SOAK_MINUTE_MS gives a minute of another length (the run tests' short soak).

#include <QByteArray>
#include <QString>

#include "selftest/registry.h"

namespace tandra::selftest {

// The minutes planned: the value as a number, at least 1.
int soakMinutes(const QString& value);
// The length of a soak minute: TANDRA_TEST_SOAK_MINUTE_MS's text when it is a number of at least 1, else 60000.
int soakMinuteMs(const QByteArray& given);
// "soak n/m min live: <status> clock: <statistics>", each text "null" when empty.
QString soakMinuteLine(int done, int planned, const QByteArray& status, const QByteArray& clock);

HookRow soakOrbiskHook();

}  // namespace tandra::selftest
