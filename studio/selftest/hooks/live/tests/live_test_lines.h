#pragma once
// The live test's output lines as its run tests read them: "live-test <UTC time with
// milliseconds> <message>", the message given as a pattern; the program's own output puts its
// level first.

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace tandra::selftest::testing {

inline QRegularExpression liveTestLine(const QString& message) {
    return QRegularExpression(QStringLiteral("^(?:\\[info\\] )?live-test \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z ") + message +
                              QStringLiteral("$"));
}

// The index of the first output line matching the pattern at or after `from`; -1 when none does.
inline qsizetype liveTestLineAt(const QStringList& lines, const QString& message, qsizetype from = 0) {
    const QRegularExpression pattern = liveTestLine(message);
    for (qsizetype i = from; i < lines.size(); ++i) {
        if (pattern.match(lines.at(i)).hasMatch()) {
            return i;
        }
    }
    return -1;
}

inline QString liveTestCaptured(const QStringList& lines, const QString& message, int group = 1) {
    const QRegularExpression pattern = liveTestLine(message);
    for (const QString& line : lines) {
        if (const QRegularExpressionMatch match = pattern.match(line); match.hasMatch()) {
            return match.captured(group);
        }
    }
    return {};
}

}  // namespace tandra::selftest::testing
