#pragma once
// What the avatars feature keeps per pairing of a microphone with an avatar app, as the core's
// avatar settings hold it: the lip-sync tuning with its defaults, a new pairing's record, and the
// texts of a pairing's live state.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace tandra {

struct AvatarTuning {
    double gainDb = 0;
    double gateDb = -57;
    double rangeDb = 24;
    double voiceScale = 1;
    int attackMs = 0;
    int releaseMs = 60;
    int holdMs = 0;
    double boost = 1.5;
    int blendMs = 40;
    int anticipationMs = 20;
    QString energy = QStringLiteral("natural");
    double openness = 1;
    double bleedDb = 6;
    bool operator==(const AvatarTuning&) const = default;
};

// A pairing's "tuning", each missing member at its default.
AvatarTuning avatarTuning(const QJsonObject& pairing);
// All 13 members.
QJsonObject tuningObject(const AvatarTuning& tuning);

// One above the highest port in use, never below the settings' "vmc_port" (39539), at most 65535.
int nextPairingPort(const QJsonObject& settings, const QJsonArray& pairings);
// A new pairing on the first microphone no pairing has, on this computer, on the next port.
QJsonObject newPairing(const QJsonObject& settings, const QJsonArray& pairings, const QString& id);

// The text the user sees for a pairing's state word and its error text.
QString avatarStateText(const QString& state, const QString& error);

}  // namespace tandra
