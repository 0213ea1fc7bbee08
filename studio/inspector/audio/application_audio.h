#pragma once
// An application-audio source's rows: which application's sound it takes, or the rule of which
// applications, and the batches those choices send.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include "inspector/form_field.h"

namespace tandra {

// An output source that follows an application rather than a device.
bool isApplicationAudioSource(const QJsonObject& source);
// One "set_property" of "application" (the identity as an opaque value).
QJsonArray applicationCommands(const QString& sourceId, const QJsonObject& identity);
// The rule ("application_mode" and "applications") and, when the list holds one, its first
// application as "application".
QJsonArray applicationRuleCommands(const QString& sourceId, const QString& mode,
                                   const QJsonArray& apps);

// "ignore_app_volume": viewers hear the application at its full level whatever its own volume
// in the system's mixer (off when nothing is stored).
FormField ignoreAppVolumeRow(const QJsonObject& source);
// The undo label of turning it on or off.
QString ignoreAppVolumeLabel(bool ignore);

}  // namespace tandra
