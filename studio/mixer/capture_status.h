#pragma once
// The one line a capture's status ({"state", "error"}, as the level list reports it) reads as,
// under its mixer channel and in the application picker alike.

#include <QJsonObject>
#include <QString>

namespace tandra {

QString applicationAudioStatusText(const QJsonObject& status);

}  // namespace tandra
