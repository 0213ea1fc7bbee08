#pragma once
// Start-up's theme checks, each run before any collection opens: "--theme-icon PATH" paints a
// 256 × 256 picture of the theme in effect from its colours and saves it (0 saved, 1 not);
// "--check-builtin-themes FOLDER" loads every built-in theme beside the theme file of the same
// name in the folder and requires that each loads cleanly, names the same theme and resolves to
// the same tokens (one report line; 0 all equal, 1 not); "--render-theme-preview FILE" draws the
// file's theme as its 1280 × 800 preview at the "--snapshot" path (0 written, 3 not, 18 the file
// can't be read, 19 its theme won't load).

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>

#include <vector>

#include "selftest/registry.h"
#include "theme/engine/theme.h"

class QPainter;

namespace tandra::selftest {

// Fills one rounded panel (corner radius in pixels) and, when `outline` is valid, strokes its
// edge with a 2-pixel pen that stays set on the painter; an invalid outline leaves the pen alone.
void roundedPanel(QPainter& painter, const QRectF& rect, double radius, const QColor& fill,
                  const QColor& outline = QColor());
// The theme's whole token table as text: one "name=value" line per token, sorted by name (case
// counts), colours as "#aarrggbb", numbers with 17 significant digits. Two themes give the same
// text exactly when their tables hold the same names and equal values.
QByteArray themeTokenText(const Theme& theme);
// The theme's picture as "--theme-icon" saves it.
QImage themeIconPicture(const Theme& theme);
// The failures of comparing the built-in themes with the theme files of `folder`; empty when
// every one matches.
QStringList builtInThemeMismatches(const QString& folder);

std::vector<HookRow> themeStartupChecks();

}  // namespace tandra::selftest
