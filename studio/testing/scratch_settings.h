#pragma once
// Settings of the test's own: QSettings in the INI format, the user scope's files in a folder the
// test owns, so that no test reads or writes the user's settings or another test's.

#include <QSettings>
#include <QString>

namespace tandra::testing_support {

inline void keepSettingsIn(const QString& folder) {
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

}  // namespace tandra::testing_support
