#pragma once
// The border library's store: named border presets (a layer look's shape, corner radii and border
// stroke), four built in and the ones the user saved in "borders.json" of the configuration
// folder; and the outline of a look's shape.

#include <QJsonObject>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include "looks/library_file.h"

namespace tandra {

struct BorderPreset {
    QString name{};
    // "shape", "radius", "radii" (four corners or none) and "border" with its stroke.
    QJsonObject look{};
    bool builtIn = false;
};

namespace borders {

QString filePath();
QList<BorderPreset> builtIns();
// The saved presets in file order: named ones whose border has colours.
QList<BorderPreset> saved();
QList<BorderPreset> all();
// Equal to a built-in preset's name as shown now, ignoring case.
bool isBuiltInName(const QString& name);
// The border part of a layer's look: "shape", "radius", four "radii", "border".
QJsonObject presetLook(const QJsonObject& look);
bool hasColors(const QJsonObject& look);
// Refused for an empty or built-in name or a look without colours; replaces a saved preset of
// that name in any letter case, else appends.
looks::StoreResult save(const BorderPreset& preset);
looks::StoreResult rename(const QString& oldName, const QString& newName);
looks::StoreResult remove(const QString& name);
bool write(const QList<BorderPreset>& presets);
// "#RRGGBB" as a colour object {"r", "g", "b", "a"}; an unreadable pair reads 0.
QJsonObject hexColor(const QString& text, double alpha);
// The closed outline of the look's shape over `rect`, its radii times `scale`.
QPainterPath shapePath(const QRectF& rect, const QJsonObject& look, double scale);

}  // namespace borders
}  // namespace tandra
