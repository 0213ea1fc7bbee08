#pragma once
// "--follow-test" (with "--follow-seconds", 60 when absent): the streaming-service account opened
// at TANDRA_API and signed in with the login file that TANDRA_TEST_CREDENTIALS names (10 without
// two lines, 11 when the sign-in doesn't finish), then the service's stream-info record followed
// every 20 ms, each change printed with what a "{title} | {category}" text layer shows, until the
// run ends with 0 after the follow time.

#include <QString>

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow followTestHook();

// Prints "follow-test <UTC time with milliseconds> <message>".
void followTestLog(const QString& message);

// The record's title, " | " and its category's name, from a "record" answer of the stream-info
// request; an answer that is missing or not JSON gives empty parts.
QString followRecordText(const QByteArray& answer);

// One tick of the poll: reads the record and, when its text differs from `last`, keeps the new text
// and prints it with the expanded text layer.
void followRecordTick(QString& last);

// Signs the test account in, printing how it went: 0 when signed in, else the run's exit code.
int signInFollowAccount();

}  // namespace tandra::selftest
