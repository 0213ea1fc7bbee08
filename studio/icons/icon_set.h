#pragma once
// The studio's icons: the SVG pictures the build compiled into ":/icons/<name>.svg" from the
// pinned icon set, drawn in the colour of each icon mode at paint time, so a theme change is seen
// by the next paint.

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QString>

#include <functional>

namespace tandra {

// The colour an icon is drawn in for a mode (normal, active, selected or disabled).
using IconColours = std::function<QColor(QIcon::Mode mode)>;

// The SVG bytes of the named icon, read once per name and kept (a missing one too); empty for a
// name the resource lacks.
QByteArray iconSvg(const QString& name);

// The named icon drawn in `colours`; an empty (null) icon for a name the resource lacks.
QIcon colouredIcon(const QString& name, IconColours colours);

}  // namespace tandra
