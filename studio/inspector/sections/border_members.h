#pragma once
// The border members of a layer's look beyond its width and colours: the neon-tube style, the
// glow and the glow that follows a sound, the ambient colour and the motion; each edit returns
// the edited border record, writing or removing the member as the record keeps it.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tandra::look {

// The audio record a border gets when its glow starts following sound: all seven defaults.
QJsonObject newAudio();

// Set to `value`, or removed when it equals `removedAt` (a text, a bool or a number).
QJsonObject withMember(QJsonObject border, const char* key, const QJsonValue& value,
                       const QJsonValue& removedAt);
// Tube thickness, removed when it equals 3 under a relative tolerance.
QJsonObject withThickness(QJsonObject border, double thickness);
// Core brightness from percent, removed at 70.
QJsonObject withCore(QJsonObject border, int percent);
// On: a border without "audio" gets the new record; off: "audio" goes.
QJsonObject withFollowSound(QJsonObject border, bool on);
// One member of the audio record of a border that follows sound; others stay as they are.
QJsonObject withAudioMember(QJsonObject border, const char* key, const QJsonValue& value);
// "program" for an empty id, else {"source": id}.
QJsonValue followValue(const QString& sourceId);
// Ambient share from percent, removed at 0 ("ambient_from" stays).
QJsonObject withAmbient(QJsonObject border, int percent);
QJsonObject withAmbientFrom(QJsonObject border, const QString& sourceId);
// Seconds to whole milliseconds, rounded half away from zero.
QJsonObject withPeriod(QJsonObject border, double seconds);
// A whole-number member ("period_ms", "attack_ms", "release_ms"): a fractional or missing value
// reads as the fallback.
int wholeMember(const QJsonObject& record, const char* key, int fallback);

}  // namespace tandra::look
