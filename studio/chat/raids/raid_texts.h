#pragma once
// The words of the raid dialog that depend only on the core's answers: platform names, viewer
// counts, a raid leg's status line, the countdown clock.

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tandra::chat {

// "Orbisk" and "Twitch"; any other key as it is.
QString platformDisplayName(const QString& key);
// "1 viewer", "%1 viewers" with the locale's group separators.
QString viewersText(qint64 count);
// The leg's "platform_name", else the display name of its "platform".
QString legPlatformName(const QJsonObject& leg);
QString legLine(const QJsonObject& leg);
// "m:ss"; below 0 counts as 0.
QString clockText(int seconds);
// "A", "A and B", "A, B and C".
QString joinedNames(const QStringList& names);
// "You already raided %1."
QString alreadyRaidedText(const QString& name);

}  // namespace tandra::chat
