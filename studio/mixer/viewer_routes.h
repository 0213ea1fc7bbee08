#pragma once
// The words of viewer routing: what viewers get of a source (its visibility key), where the
// routing plan sends a channel (its route), and the send a channel is heard in.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tandra {

// The five visibility keys in the order every list shows them.
QStringList visibilityKeys();
// "Viewers + VOD" and the like; any other key reads as "public".
QString visibilityLabel(const QString& key);
QString visibilityShortLabel(const QString& key);
QString visibilityExplanation(const QString& key);

// The name of the first group whose "id" is `groupId`, or the id itself.
QString audioGroupName(const QJsonArray& groups, const QString& groupId);
// The name of the send group of a route entry; empty when none matches.
QString routeGroupName(const QJsonObject& entry, const QJsonArray& groups);
// The short caption of a route object ({"route", "group"}) and, through `explanation`, its long
// form.
QString viewerRouteText(const QJsonObject& route, const QJsonArray& groups, QString* explanation);
// A route mixed with others ("send", "no_slider", "other") may be recorded as a stem.
bool routeMixedWithOthers(const QString& route);

}  // namespace tandra
