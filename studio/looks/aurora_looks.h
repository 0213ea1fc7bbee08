#pragma once
// Named looks of the aurora source (its colours, palette, mix, edges, points, intensity,
// softness, reach, drift and ease as typed values): three built in, the user's saved in
// "aurora_looks.json" of the configuration folder, and the commands that make a source show one.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "looks/library_file.h"

namespace tandra {

struct AuroraLook {
    QString name{};
    // Look key to typed value.
    QJsonObject values{};
    bool builtIn = false;
};

namespace auroralooks {

QString filePath();
// "colors", "palette", "mix", "edges", "points", "intensity", "softness", "reach", "drift", "ease".
const QStringList& keys();
QList<AuroraLook> builtIns();
QList<AuroraLook> saved();
QList<AuroraLook> all();
// Only the look keys whose values are objects.
QJsonObject filterValues(const QJsonObject& values);
bool isBuiltInName(const QString& name);
bool savedExists(const QString& name);
// Refused for an empty or built-in name; replaces a saved look of that name in any case.
looks::StoreResult save(const AuroraLook& look);
looks::StoreResult rename(const QString& oldName, const QString& newName);
looks::StoreResult remove(const QString& name);
bool write(const QList<AuroraLook>& looks);
// The "set_property" commands that make the source show the look (null for a key it lacks).
QJsonArray applyCommands(const QString& sourceId, const QJsonObject& current,
                         const AuroraLook& look);
bool matches(const QJsonObject& current, const AuroraLook& look);
// Numbers equal within 1e-6 whatever their kind; otherwise equal as JSON.
bool valuesEqual(const QJsonValue& a, const QJsonValue& b);

}  // namespace auroralooks
}  // namespace tandra
