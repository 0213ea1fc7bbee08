#pragma once
// First values of settings whose default depends on whether this install is new: "Headphones play
// only what's on air" starts on for a new install and off for one that existed before it.

#include <QSettings>

namespace tandra::identity {

// True when the settings store holds keys beyond the first-run agreement's, or a data folder of an
// earlier install exists. Start-up asks before it writes anything of its own.
bool hasEarlierInstall();
// Writes "audio/headphones_on_air" (the opposite of `earlierInstall`) only when the key is absent;
// the caller's settings object writes it out when destroyed.
void seedHeadphonesOnAirDefault(QSettings& settings, bool earlierInstall);

}  // namespace tandra::identity
