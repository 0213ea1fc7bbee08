#pragma once
// The main window's side of asking where a new source's sound goes: what it knows when a batch
// is committed, and the card it owns over the mixer, fed from every committed batch.

#include <QString>
#include <QStringList>

#include <functional>

#include "mixer/newsource/new_source_audio.h"

class QWidget;

namespace tandra {

class CoreClient;
class MixerPanel;
class NewSourceAudioCard;

// Orbisk is switched on (it always publishes over Quillet), "mixer/ask_new_sources", whether
// the window holds an open Orbisk audio set-up, and the process's switch.
AskContext newSourceAskContext(const QWidget& window);

// The card, a child of the window anchored on the mixer; the sources each committed batch asks
// about go to it, the source it asks about is marked in the mixer, and turning the question off
// is said through `toast`. Opening the Orbisk audio set-up closes it (showOrbiskSetup).
NewSourceAudioCard* attachNewSourceCard(QWidget& window, CoreClient& client, MixerPanel& mixer,
                                        std::function<void(const QString&, int)> toast);

// Start-up's part, from the command line without the program name: the self-test and measurement
// modes ask nothing about new sources; the new-source card's own self-test ("--new-source-card")
// switches Orbisk on and asks, and it and the picture mode ("--snapshot") never dismiss the card.
void setNewSourceAskingForLaunch(const QStringList& arguments);

}  // namespace tandra
