#pragma once
// What the dock shows of a chat platform: its name, colour and icon, and the order platform
// keys stand in wherever the dock lists them ("orbisk" first, the rest by their text).

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>

namespace tandra::chat {

QString platformName(const QString& key);
QColor platformColor(const QString& key);
// ":/platforms/<key>.png" for the platforms with an icon of their own, else empty.
QString platformIconPath(const QString& key);
// The platform's icon, or a dot in its colour when it has none (or its picture is missing).
QIcon platformIcon(const QString& key);
// Rumble's chat is read-only.
bool isRumble(const QString& key);
QStringList inPlatformOrder(QStringList keys);
bool platformBefore(const QString& a, const QString& b);

}  // namespace tandra::chat
