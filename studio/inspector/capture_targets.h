#pragma once
// What a capture can show now, asked of the core: its displays, its windows (the stored one
// marked where it is found again) or the game capture's list.

#include <QJsonArray>
#include <QJsonObject>

namespace tandra {

QJsonArray captureTargetList(const QJsonObject& source);

}  // namespace tandra
