#pragma once
// The network card streams go out on, as the user chose it: kept in the settings across runs,
// handed to the core once at every start, and carried between the network cards dialog, remote
// control and the core. The core holds the choice for the whole process; each stream's next
// connection reads it.
//
// A choice object is {"preferred": value, "backup": value}; a value is a card reference
// {"key", "name"} or a word: "auto" for "preferred" (the system's default network), "none" for
// "backup" (no backup).

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tandra {

// The stored value of `key`: a stored text beginning with "{" whose object has a key or a name
// is that card reference; anything else (nothing stored, any word, unreadable text) is
// `defaultWord`.
QJsonValue readChoiceSetting(const QString& key, const QString& defaultWord);
// A card reference as its compact JSON text; any other value as `defaultWord`.
void writeChoiceSetting(const QString& key, const QJsonValue& value, const QString& defaultWord);

// {"preferred": "network/preferred" or "auto", "backup": "network/backup" or "none"}.
QJsonObject keptNetworkChoice();
// Stores the members the object has; a missing member leaves its setting as it is.
void storeNetworkChoice(const QJsonObject& choice);

// The core's answer text as an object (empty for null or anything else), given back to the core.
QJsonObject parseCoreAnswer(char* text);

// The dialog's card list: the core's cards with the choice it holds.
QJsonObject networkCardsFromCore();
// The kept choice with `choice`'s members over it, sent to the core; unless the core answers an
// "error", the choice as the core took it is stored. Gives the core's answer unchanged.
QJsonObject applyNetworkChoice(const QJsonObject& choice);
// Hands the kept choice to the core (at start); a refusal is only logged, nothing is stored.
void applyKeptNetworkChoice();

}  // namespace tandra
