#pragma once
// Where a stream goes: the destination keys ("orbisk", "platform:" and a saved platform's id, or
// a saved WHIP server's address), the switched-on list in "destinations/on", the record each key
// gives the core, and the names the window shows for them.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tandra::destinations {

// What a record needs besides the settings.
struct Context {
    QString accountName{};
    QJsonObject mainCanvas{};
    // Empty while the vertical canvas is not active.
    QJsonObject verticalCanvas{};
};

// "destinations/on"; made once from "destinations/selected" (default "orbisk") and
// "destinations/selectedVertical" when absent, and stored.
QStringList on();
// Takes the key out of the list and puts it back at the end when `enabled`.
void setOn(const QString& key, bool enabled);
// The saved platforms ("destinations/platforms") and WHIP servers ("destinations/whip").
// Every WHIP server without an "id" gets a new one, and the list is stored back then.
QJsonArray savedPlatforms();
QJsonArray whipServers();
// Stored as the compact JSON text of the array.
void storeSavedPlatforms(const QJsonArray& list);
void storeWhipServers(const QJsonArray& list);
// The switched-on keys that give a record now, as the header bar's summary names them.
QString summary(const Context& context);
// "vertical" when the saved entry's "canvas" is "vertical", else "main".
QString platformCanvas(const QJsonObject& entry);
// The record sent to the core for the key; empty when the key has no usable entry.
QJsonObject record(const QString& key, const Context& context);
// The records of the switched-on keys in order, without the keys that have none and without
// vertical ones while the vertical canvas is not active.
QJsonArray toStart(const Context& context);
// "Orbisk" / "Orbisk as @name", a saved entry's "name", else the key itself.
QString label(const QString& key, const QString& accountName);
// The labels joined: "A", "A and B", "A, B and C".
QString names(const QStringList& keys, const QString& accountName);
// The remote-control id: "orbisk" and "platform:" keys as they are, an address as "whip:" and
// the first 12 hexadecimal digits of its SHA-256.
QString remoteId(const QString& key);
// The id the core's live status uses: "orbisk", the saved platform's id, the WHIP server's "id"
// ("custom" when empty); empty when nothing matches.
QString liveId(const QString& key);
// The name a record goes by in log lines: "Orbisk" for the service, else its "name".
QString recordName(const QJsonObject& record);

}  // namespace tandra::destinations
