#pragma once
// The list of pictures an item takes its colours from (an aurora, an ambient colour): source and
// scene ids stored as the text "follow", joined by ",". Read it, sum it up for a button, and fill
// a menu of everything that can be followed, ticked where followed. A scene that shows the
// follower itself, directly or through nested scenes, is never offered.

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;

namespace tandra {

class CoreClient;

// The followed ids of a record, in their stored order, without repeats or blanks.
QStringList followIds(const QJsonObject& record);
// The names of the ids joined by ", " ("Missing source" for an id that names nothing); the
// fallback with none.
QString followSummary(const CoreClient& core, const QStringList& ids, const QString& fallback);
// Every source and nested scene the scene shows, in any of its layouts, at any depth.
QSet<QString> sceneReach(const QJsonArray& scenes, const QString& sceneId);
QString sceneFollowText(const QString& sceneName);
// Fills `menu` afresh; each entry's toggle reads the list again through `current` and hands the
// changed list to `store`.
void fillFollowMenu(QMenu* menu, const CoreClient& core, const QString& ownId,
                    const std::function<QStringList()>& current,
                    const std::function<void(const QStringList&)>& store);

}  // namespace tandra
