#pragma once
// The question asked before the one Theme Studio window moves to another theme while its document
// holds changes not yet saved.

#include <QString>

class QWidget;

namespace tandra {

class ThemeStudio;

// True to go on: nothing unsaved in `open`, or the user chose "Start" (a new theme, `askedId`
// empty) or "Edit" (the theme `askedId`).
bool confirmThemeStudioSwitch(QWidget* parent, const ThemeStudio& open, const QString& askedId);

}  // namespace tandra
