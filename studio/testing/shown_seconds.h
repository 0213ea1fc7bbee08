#pragma once
// The seconds a polled status text shows after a prefix ("REC 0:03", "holds 2 s"). The texts are
// refreshed on a timer, so a loaded machine can skip a second: tests wait for "at least".

#include <QRegularExpression>
#include <QString>

namespace tandra::testing_support {

// The seconds after `prefix`, as "m:ss" or a plain count; -1 when the text has none.
inline int shownSeconds(const QString& text, const QString& prefix) {
    const QRegularExpression pattern(QRegularExpression::escape(prefix) +
                                     QStringLiteral("(?:(\\d+):)?(\\d+)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return -1;
    }
    return match.captured(1).toInt() * 60 + match.captured(2).toInt();
}

}  // namespace tandra::testing_support
