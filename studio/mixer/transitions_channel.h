#pragma once
// The two kinds of mixer row that are not a source's channel: the transitions' channel, which
// carries the sound of stinger transitions, and a row of the "No audio" list.

#include <QJsonObject>
#include <QString>

#include <functional>

#include "mixer/mixer_rows.h"

class QWidget;

namespace tandra {

class CoreClient;

// `chosen` gets the visibility key the user picks for the stingers' sound.
QWidget* makeTransitionsChannel(CoreClient* client, const MixerChannel& channel, bool strips,
                                std::function<void(const QString&)> chosen);
// A silent source: its name, why it is silent, and for one marked silent a "Has audio" button.
QWidget* makeNoAudioRow(const QJsonObject& source, std::function<void()> hasAudio);

}  // namespace tandra
