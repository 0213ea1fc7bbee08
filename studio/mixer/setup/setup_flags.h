#pragma once
// Whether the Orbisk audio set-up is still to be offered to an account, whether this computer
// can send with Quillet at all, and the one-time switch of the Orbisk destination to Quillet. Each
// account's flag lives in the settings store under its trimmed, lower-cased and percent-encoded
// name.

#include <QString>

class QSettings;

namespace tandra {

struct QuilletAvailability {
    bool available = false;
    // Why not; empty when available.
    QString reason{};
};

// Asked of the core once in the process; safe on any thread.
QuilletAvailability quilletAvailability();

// "destinations/orbisk/protocol": "quillet" or "whip".
QString orbiskProtocolKey();
// "destinations/orbisk/quillet_migrated", "destinations/orbisk/quillet_unavailable_noted".
QString quilletMigratedKey();
QString quilletUnavailableNotedKey();

// The one-time switch of the Orbisk destination to Quillet.
struct QuilletMigration {
    // The protocol setting was changed to "quillet" by this call.
    bool switched = false;
    // The setting before (empty when unset); only when Quillet is available and the switch ran.
    QString previous{};
    // Switched on a computer that had a service user: say that Orbisk now sends with Quillet.
    bool announceSwitch = false;
    // Quillet is not available, the computer had a service user, and this was not said before.
    bool announceUnavailable = false;
};
// Runs once per computer on a start where Quillet is available; where it is not, a computer
// with a service user is told so once.
QuilletMigration migrateToQuillet(QSettings& settings, bool quilletAvailable);
// "account/quillet_setup_seen/" followed by the encoded account.
QString setupSeenKey(const QString& account);
bool setupSeen(const QSettings& settings, const QString& account);
// Stores nothing for a blank account.
void markSetupSeen(QSettings& settings, const QString& account);
// A named account that has not seen the set-up, while Orbisk sends with Quillet.
bool shouldOfferSetup(const QSettings& settings, const QString& account, const QString& protocol);

}  // namespace tandra
