#pragma once
// The settings menu's "Advanced" entries that belong to the preview: how it is drawn and the
// graphics priority. Each choice takes effect at once.

class QMenu;

namespace tandra::advancedmenu {

// Adds "Preview drawing" and "Graphics priority" to `advanced`, checked as the settings are now.
void addPreviewEntries(QMenu* advanced);

}  // namespace tandra::advancedmenu
