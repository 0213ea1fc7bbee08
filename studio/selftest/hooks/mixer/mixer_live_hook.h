#pragma once
// "--mixer-live rows|compact|vertical": a stand-alone mixer over twelve microphones (and the
// viewer-mix window beside it) follows changes made through the core in place: volume, mute and
// monitoring move the existing fader and button with no rebuild, no lost scrolling, nothing sent
// back and no fader pulled from under a hand that holds it; a new source with sound still rebuilds
// both and keeps the scrolling. One "mixer-live:" line per check, then "mixer-live: ok" (0) or
// "mixer-live: FAILED" (4); 9 when the microphones can't be added, 2 for another value. The value
// "watch" keeps the main window open over the same microphones instead (its own file).

#include <QJsonValue>
#include <QString>

#include "selftest/registry.h"

namespace tandra {
class CoreClient;
}

namespace tandra::selftest {

// A new audio input on the default device in the edited scene, its name made unique from `name`,
// sent as one step "Add <name>"; its source id once committed, else empty.
QString addAudioInput(CoreClient& client, const QString& name);
// One step "Outside" that sets one audio field of the source, as another client would.
bool setAudioFromOutside(CoreClient& client, const QString& sourceId, const QString& field, const QJsonValue& value);

HookRow mixerLiveHook();

}  // namespace tandra::selftest
