#include "shell/settings_carry_over.h"

namespace tandra::identity {

QStringList olderOrganizations() {
    return {QStringLiteral("Brackwater Media"), QStringLiteral("Orbisk")};
}

QString migrateOlderSettings(QSettings& current, const QStringList& organizations) {
    if (!current.allKeys().isEmpty()) {
        return {};
    }
    for (const QString& organization : organizations) {
        // The studio has always kept INI files: an older store in the platform's native format
        // would be a file no build of it wrote.
        const QSettings older(QSettings::IniFormat, QSettings::UserScope, organization,
                              QStringLiteral("Tandra Studio"));
        const QStringList keys = older.allKeys();
        if (keys.isEmpty()) {
            continue;
        }
        for (const QString& key : keys) {
            current.setValue(key, older.value(key));
        }
        current.sync();
        return organization;
    }
    return {};
}

void carryOverOlderSettings() {
    if (!qEnvironmentVariable("TANDRA_SETTINGS_DIR").isEmpty()) {
        return;
    }
    QSettings current;
    migrateOlderSettings(current, olderOrganizations());
}

}  // namespace tandra::identity
