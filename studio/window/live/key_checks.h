#pragma once
// The stream-key check of the destinations about to go live, from the core's credential store:
// a platform without a key, a key its server refused last time, the last stream's key on a
// platform that gives one per stream, the same server and key as another destination. Only
// platform records are checked; the rest answer nothing.

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace tandra::keychecks {

// One check per record, in order ({} for what isn't a platform): {"dest", "duplicate_with",
// "missing", "per_stream", "refused", "same_as_last"}.
QJsonArray check(const QJsonArray& records);
// Whether the check asks for the user's attention.
bool needsAttention(const QJsonObject& check);
// Any of the records needs attention for its key.
bool anyNeedsAttention(const QJsonArray& records);
// What the Go live window says of a check, one line each.
QStringList notes(const QJsonObject& check);

}  // namespace tandra::keychecks
