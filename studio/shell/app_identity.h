#pragma once
// The application's names and the settings store every part of the front end opens afresh.

#include <QString>

namespace tandra::identity {

// Organisation "Dunmere", application "Tandra Studio", the version; settings as INI files
// (under XDG_CONFIG_HOME, or the folder TANDRA_SETTINGS_DIR names). Before QApplication is
// made, names only; call again after.
void applyNames();
void chooseSettingsStore();
// The program's data folder (collections, state files).
QString dataFolder();

}  // namespace tandra::identity
