// The set-up's settings and the core's answer on Quillet.

#include "mixer/setup/setup_flags.h"

#include <QJsonObject>
#include <QSettings>
#include <QUrl>

#include "core/core_string.h"
#include "core/optional_core_entry.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

using AvailabilityEntry = char*();

QuilletAvailability askAvailability() {
    // The Quillet entry where the core has one, else its answer on the viewers' mix, which is
    // the same question.
    auto* entry = optionalCoreEntry<AvailabilityEntry>("core_quillet_availability");
    const QJsonObject answer =
        parseObject(takeCoreString(entry != nullptr ? entry() : core_viewer_mix_available()));
    return {.available = answer.value(QStringLiteral("available")).toBool(false),
            .reason = answer.value(QStringLiteral("reason")).toString()};
}

}  // namespace

QuilletAvailability quilletAvailability() {
    static const QuilletAvailability kept = askAvailability();
    return kept;
}

QString orbiskProtocolKey() {
    return QStringLiteral("destinations/orbisk/protocol");
}

QString quilletMigratedKey() {
    return QStringLiteral("destinations/orbisk/quillet_migrated");
}

QString quilletUnavailableNotedKey() {
    return QStringLiteral("destinations/orbisk/quillet_unavailable_noted");
}

QuilletMigration migrateToQuillet(QSettings& settings, bool quilletAvailable) {
    QuilletMigration migration;
    if (settings.value(quilletMigratedKey(), false).toBool()) {
        return migration;
    }
    const bool hadUser =
        settings.value(QStringLiteral("account/signed_in_before"), false).toBool() ||
        settings.contains(orbiskProtocolKey());
    if (quilletAvailable) {
        migration.previous = settings.value(orbiskProtocolKey()).toString();
        if (migration.previous != QLatin1String("quillet")) {
            settings.setValue(orbiskProtocolKey(), QStringLiteral("quillet"));
            migration.switched = true;
            migration.announceSwitch = hadUser;
        }
        settings.setValue(quilletMigratedKey(), true);
        return migration;
    }
    if (!hadUser || settings.value(quilletUnavailableNotedKey(), false).toBool()) {
        return migration;
    }
    migration.announceUnavailable = true;
    settings.setValue(quilletUnavailableNotedKey(), true);
    return migration;
}

QString setupSeenKey(const QString& account) {
    return QStringLiteral("account/quillet_setup_seen/") +
           QString::fromLatin1(QUrl::toPercentEncoding(account.trimmed().toLower()));
}

bool setupSeen(const QSettings& settings, const QString& account) {
    return settings.value(setupSeenKey(account), false).toBool();
}

void markSetupSeen(QSettings& settings, const QString& account) {
    if (account.trimmed().isEmpty()) {
        return;
    }
    settings.setValue(setupSeenKey(account), true);
}

bool shouldOfferSetup(const QSettings& settings, const QString& account, const QString& protocol) {
    return !account.trimmed().isEmpty() && protocol == QLatin1String("quillet") &&
           !setupSeen(settings, account);
}

}  // namespace tandra
