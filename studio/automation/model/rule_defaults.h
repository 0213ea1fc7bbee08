#pragma once
// What the rule editor decides from the rule around the steps: the concurrency a blank rule takes
// for its trigger, and whether the clip-wall tile picks are named once each.

#include <QList>
#include <QString>

#include <utility>

namespace tandra {

// "queue" for chat, destination state and recording triggers, "skip" for manual ones, "restart"
// for every other trigger.
QString blankRuleConcurrency(const QString& triggerKind);

// Over (row kind, step label) of every row in order: true when every "wall_pick" row has a name,
// trimmed, that no earlier pick has (later steps find the tile by it).
bool tilePicksNamedOnce(const QList<std::pair<QString, QString>>& rows);

}  // namespace tandra
