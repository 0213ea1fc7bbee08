#include "shell/app_identity.h"

#include <QCoreApplication>
#include <QSettings>

#include "diagnostics/session_log.h"

namespace tandra::identity {

void applyNames() {
    QCoreApplication::setOrganizationName(QStringLiteral("Dunmere"));
    QCoreApplication::setApplicationName(QStringLiteral("Tandra Studio"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TANDRA_STUDIO_VERSION));
}

void chooseSettingsStore() {
    QSettings::setDefaultFormat(QSettings::IniFormat);
    const QString dir = qEnvironmentVariable("TANDRA_SETTINGS_DIR");
    if (!dir.isEmpty()) {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir);
    }
}

QString dataFolder() {
    return sessionlog::dataFolder();
}

}  // namespace tandra::identity
