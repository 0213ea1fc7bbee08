#pragma once
// The main window's side of asking where a new source's sound goes: what it knows when a batch
// is committed, and the card it owns over the mixer, fed from every committed batch.

#include <QString>

#include <functional>

#include "mixer/newsource/new_source_audio.h"

class QWidget;

namespace tandra {

class CoreClient;
class MixerPanel;
class NewSourceAudioCard;

// Orbisk is switched on (it always publishes over Quillet), "mixer/ask_new_sources", whether
// the window holds an open Orbisk audio set-up ("OrbiskSetupDialog"), and the process's switch.
AskContext newSourceAskContext(const QWidget& window);

// The card, a child of the window anchored on the mixer; the sources each committed batch asks
// about go to it, the source it asks about is marked in the mixer, the mixer's request for the
// Orbisk audio set-up closes it, and turning the question off is said through `toast`.
NewSourceAudioCard* attachNewSourceCard(QWidget& window, CoreClient& client, MixerPanel& mixer,
                                        std::function<void(const QString&, int)> toast);

}  // namespace tandra
