#pragma once
// The projector entries every context menu that offers projectors carries: a "Fullscreen
// projector" submenu listing the screens from left to right, and a "Windowed projector" entry.

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

#include "preview/projectors/projector_window.h"

class QMenu;
class QScreen;

namespace tandra {

// Doubles every "&" so a name shows as written, with no shortcut mark.
QString escapeAmpersands(const QString& text);

// A screen's name: maker and model, the model alone when it already names the maker (or no
// maker is known), else the system's name for the output.
QString screenName(const QString& manufacturer, const QString& model, const QString& systemName);
// The label of screen `index` among screens named `names` (the system's order), `pixels` its
// size in device pixels: "Screen n" for a nameless one, a number after a name others share.
QString screenLabelFor(const QStringList& names, int index, QSize pixels);
QString screenLabel(QScreen* screen);
// The positions of screens (by their top-left corners) in menu order: left to right, then top
// to bottom; equal corners keep the system's order.
QList<int> screenMenuOrder(const QList<QPoint>& topLefts);

// Appends the submenu and the entry. `label` (may be empty) is shown in parentheses after the
// entry texts; `opened`, when set, runs after a projector was opened from them.
void addProjectorMenu(QMenu* menu, ProjectorKind kind, const QString& target, const QString& label,
                      std::function<void()> opened = {});

}  // namespace tandra
