#pragma once
// The Sound section of a source with sound: "Mark as no audio", what the core found out about
// the source's sound, and the batch the toggle sends.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include "inspector/form_field.h"

namespace tandra {

bool hasSoundSettings(const QJsonObject& node);
// The toggle, on exactly while the source is marked silent.
FormField noAudioRow(const QJsonObject& node);
// The caption under it; empty when there is nothing to say.
QString soundCaption(const QJsonObject& node);
QJsonArray noAudioCommands(const QString& sourceId, bool noAudio);
QString noAudioLabel(bool noAudio);

}  // namespace tandra
