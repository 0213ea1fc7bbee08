#pragma once
// "--layer-menu-check": the layer context menu of the real window, entry by entry, on a small
// fixture it builds (a colour "Backdrop" and a "Screen Capture (PipeWire)" with a picture and a
// sound filter): rename and replace offered, copy and paste of transforms and filters, fit to
// canvas over changing source sizes, a fitted, cropped display capture whose mode drops to
// 1920x1080 and back (its drawn box kept, its crop the same share of the picture, and, picked in
// the preview, an Alt-drag of its left edge cutting it in the full mode's pixels where the preview
// crops that kind of layer, else told as left out); then, once the
// window runs, "Replace source…" answered with a new Color, the rename key, and "Copy layer" with
// each "Paste layer" mode (a separate copy, linked, a device's mirror), each paste undone again.
// Reports "layer-menu: ok" (0) or "layer-menu: FAIL <failures joined by "; ">" (7).

#include <QHash>
#include <QString>
#include <QStringList>

#include "selftest/registry.h"

class QAction;
class QMenu;

namespace tandra::selftest {

// The entries of every top-level submenu of the menu whose title is exactly `title`, by text (a
// later entry of the same text takes its place); empty when no submenu has that title.
QHash<QString, QAction*> submenuActions(const QMenu* menu, const QString& title);
// The report line: "layer-menu: ok", or "layer-menu: FAIL " with the failures joined by "; ".
QString layerMenuReport(const QStringList& failures);

HookRow layerMenuCheckHook();

}  // namespace tandra::selftest
