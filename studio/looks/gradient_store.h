#pragma once
// The gradient library's store: eight built-in gradients and the ones the user saved in
// "gradients.json" of the configuration folder, shared by every collection. Offered wherever a
// list of colours is edited (border colours, fill stops, aurora palettes).

#include <QColor>
#include <QList>
#include <QString>

#include "looks/library_file.h"

namespace tandra {

// One named gradient: its stops evenly spaced from left to right. An empty entry (no name, no
// colours) stands for no gradient.
struct GradientEntry {
    QString name{};
    QList<QColor> colors{};
    bool builtIn = false;
};

// The path of "gradients.json"; the folder is made when missing.
QString gradientsFilePath();
QList<GradientEntry> builtInGradients();
// The saved gradients in file order: named ones with at least one valid colour, at most eight.
QList<GradientEntry> loadUserGradients();
QList<GradientEntry> allGradients();
// Equal to a built-in gradient's name, ignoring case (not trimmed).
bool isBuiltInGradientName(const QString& name);
// Replaces the file with the list; false when it could not be written.
bool writeUserGradients(const QList<GradientEntry>& gradients);
// Adds the gradient, or replaces the saved ones of that name in any letter case. Refused for a
// built-in name; NotWritten when the file could not be saved.
looks::StoreResult saveGradient(const GradientEntry& gradient);
// Refused for an empty or built-in new name, or one another saved gradient has.
looks::StoreResult renameGradient(const QString& oldName, const QString& newName);
// Removes every saved gradient of exactly that name.
looks::StoreResult removeGradient(const QString& name);

}  // namespace tandra
