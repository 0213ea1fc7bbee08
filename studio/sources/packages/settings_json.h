#pragma once
// Settings a package brings (a settings profile, a backup), written into the settings store: only
// the groups a profile may hold, so that a package can set preferences but never the studio's
// own records (the open collection, accounts, destinations, the licence answer, window state).

#include <QJsonObject>
#include <QStringList>

namespace tandra {

// The first segments of the keys a package may write.
const QStringList& packageSettingsGroups();
bool packageMayWrite(const QString& key);

// Writes the members whose key is allowed (bool, whole numbers as 64-bit integers, other numbers,
// string lists, objects as compact JSON bytes, texts; null is not written); the keys it left out.
QStringList applySettingsJson(const QJsonObject& settings);

}  // namespace tandra
