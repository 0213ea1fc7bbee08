#pragma once
// "--live-test <protocol>": signs the test account in (TANDRA_TEST_CREDENTIALS at TANDRA_API),
// adds looping test sounds and a picture, goes live to the service over that protocol, keeps the
// stream up for "--live-seconds" (default 180; "--reconnect-at" drops the connection once), stops
// it and pictures the window at "--snapshot". Every line reads "live-test <UTC time> <message>".
// Codes: 0 picture saved after the stop, 3 not saved, 10 no login, 11 sign-in unfinished, 12 the
// content refused, 13 not every tone sounding, 14 the canvas size refused, 15 the audio
// assignment refused.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

void liveTestLog(const QString& message);

// The number of meters whose first "peak_db" is above -60 dB (missing: -200).
qint64 soundingMeters(const QJsonArray& levels);

// The members of a live status the periodic status line shows, as compact JSON in their own
// order (a JSON object of Qt's would sort them).
QString liveTestStatusLine(const QJsonObject& status);

// The "id" of the first source named exactly `name`; empty when none is.
QString sourceNamed(const QJsonArray& sources, const QString& name);

// Two rows of one switch: its run with "--snapshot" and its run without (which ends with 3).
std::vector<HookRow> liveTestHooks();

}  // namespace tandra::selftest
