#pragma once
// The plug-in section's values without its widgets: the one request to the plug-in host, the
// typed default of a schema entry, the commands and the changes a window is sent, the suffix of
// a unit, the decimals of a step, and the process-wide record of the last live edit.

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace tandra {

// One synchronous request to the plug-in host; no answer, or one that isn't an object, reads as
// an empty object.
QJsonObject pluginRequest(const QJsonObject& request);

// The entry's "default" as the typed value of its kind.
QJsonObject defaultValueOf(const QJsonObject& prop);
// One "set_property" per entry, in key order; a value that is no object is sent as null.
QJsonArray setPropertyCommands(const QString& node, const QJsonObject& values);
// What changed from `previous` to `current`, and the defaults of keys `current` dropped.
QJsonObject valueDiff(const QJsonObject& previous, const QJsonObject& current,
                      const QJsonObject& defaults);
QString unitSuffix(const QString& unit);
// Kinds that keep no value: buttons, previews, readouts, groups.
bool hasStoredValue(const QString& type);
int decimalsForStep(double step);
QColor colourFromValue(const QJsonObject& value);
QString pluginCoalesceKey(const QString& node, const QString& key);

struct LastLiveEdit {
    QString node;
    QString key;
    qint64 timeMs = -1;
};
LastLiveEdit& lastLiveEdit();
qint64 monotonicMs();

}  // namespace tandra
