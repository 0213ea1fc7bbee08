#pragma once
// What the automation editor and copy look ask of a plug-in source: which settings can be
// automated and how their values read, which other layers share its look, and the commands that
// copy a look.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tandra {

class CoreClient;

QJsonObject automatableFor(const CoreClient& core, const QString& sourceId);
QJsonObject automatableSetting(const QJsonObject& automatable, const QString& key);
QString automatableName(const CoreClient& core, const QString& sourceId, const QString& key);
bool isPluginTypeId(const QString& typeId);
// "on"/"off", a choice's label, a colour's "#rrggbb", a number in four digits, else quoted.
QString describeSettingValue(const QJsonObject& setting, const QJsonObject& value);

// The collection's sources, an array or an object keyed by id.
QJsonArray collectionSources(const QJsonObject& collection);
QJsonObject collectionSource(const QJsonObject& collection, const QString& id);
// The keys of the props marked "look", groups included.
QStringList lookKeys(const QJsonArray& props);
// Other free-standing sources of the type, by name whatever the case.
QList<QPair<QString, QString>> copyLookCandidates(const QJsonObject& collection, const QString& typeId,
                                                  const QString& nodeId);
// The other source's look values onto the node; null for those it never set.
QJsonArray lookCommands(const QJsonObject& collection, const QString& nodeId, const QString& otherId,
                        const QStringList& keys);
// The text at the key, or "—" when it is missing or empty.
QString readoutText(const QJsonObject& readouts, const QString& key);

}  // namespace tandra
