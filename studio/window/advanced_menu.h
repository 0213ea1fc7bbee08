#pragma once
// The settings menu's "Advanced" entries that belong to the preview: how it is drawn and the
// graphics priority. Each choice takes effect at once.

class QMenu;
class QWidget;

namespace tandra::advancedmenu {

// Adds "Preview drawing" and "Graphics priority" to `advanced`, checked as the settings are now.
void addPreviewEntries(QMenu* advanced);
// The settings menu the header bar's button opens: for now its "Advanced" submenu.
QMenu* makeSettingsMenu(QWidget* parent);

}  // namespace tandra::advancedmenu
