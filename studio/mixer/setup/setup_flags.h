#pragma once
// Whether the Orbisk audio set-up is still to be offered to an account, and whether this computer
// can send with Quillet at all. Each account's flag lives in the settings store under its
// trimmed, lower-cased and percent-encoded name.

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
// "account/quillet_setup_seen/" followed by the encoded account.
QString setupSeenKey(const QString& account);
bool setupSeen(const QSettings& settings, const QString& account);
// Stores nothing for a blank account.
void markSetupSeen(QSettings& settings, const QString& account);
// A named account that has not seen the set-up, while Orbisk sends with Quillet.
bool shouldOfferSetup(const QSettings& settings, const QString& account, const QString& protocol);

}  // namespace tandra
