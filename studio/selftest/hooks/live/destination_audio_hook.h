#pragma once
// "--destination-audio check" (picture run): the "Audio sent" choice of a destination followed on
// every road it travels. Two saved platforms (YouTube on the VOD-safe mix, Twitch on the full mix)
// and a WHIP server are switched on; the platform's Edit window shows and saves the choice, a
// reopened one shows what was saved, the records Go live starts carry it, the Go live sheet starts
// from each destination's own choice, greys Twitch's VOD track on the VOD-safe mix, returns the
// choice and stores a choice made there back on the destination. Each failed check prints
// "destination-audio: FAIL <what>", then "destination-audio: ok" (0) or "destination-audio: FAIL"
// (6); pictures of the Edit window (the "--snapshot" path) and of the sheet ("-golive.png"). The
// user's saved destinations are put back before the run ends. Another value ends the run with 2.

#include <QComboBox>
#include <QString>

#include "selftest/registry.h"

namespace tandra::selftest {

// The combo box named "AudioSent" inside the widget; null for none or no widget.
QComboBox* audioSentBox(QWidget* widget);
// Whether the box's current entry's data reads `value`; chooses the entry whose data is `value`
// (the whole text, any case).
bool audioBoxShows(const QComboBox* box, const QString& value);
void chooseAudio(QComboBox* box, const QString& value);
// The sheet's picture beside the Edit window's: every ".png" made "-golive.png".
QString sheetPicturePath(const QString& picturePath);

HookRow destinationAudioHook();

}  // namespace tandra::selftest
