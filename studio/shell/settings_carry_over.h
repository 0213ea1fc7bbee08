#pragma once
// A new install keeps the settings an earlier one kept under another organisation's name: when the
// current store holds no key at all, every key of the first older store that holds any is copied
// in, with its value, and the older store is left as it was.

#include <QSettings>
#include <QString>
#include <QStringList>

namespace tandra::identity {

// The older organisations start-up looks at, in order of preference.
QStringList olderOrganizations();
// Copies into `current` (written once, after the last key) the keys of the first store of
// `organizations` (application "Tandra Studio", INI files as the studio keeps them) that lists any;
// gives that organisation's name, or empty when `current` already held a key or no store had one.
QString migrateOlderSettings(QSettings& current, const QStringList& organizations);
// Start-up's call, before any setting is read: only on the user's own store, never when
// TANDRA_SETTINGS_DIR names a folder of INI files.
void carryOverOlderSettings();

}  // namespace tandra::identity
