#pragma once
// The look effects the effect filter ("tandra.filter.effect") can show: their keys in catalogue
// order and their labels. What each does to the picture is the renderer's.

#include <QString>
#include <QStringList>

namespace tandra {

// The 23 keys, "bw" first and "reveal" last.
const QStringList& effectKeys();
// The label of a key ("B&W", "Poster", "3D" ...); a key the catalogue lacks comes back unchanged.
QString effectLabel(const QString& key);

}  // namespace tandra
