#pragma once
// "--emote-picker" (with "--snapshot"): the streaming-service account opened at TANDRA_API (the
// service's own address when unset) and signed in with the login and password of the file that
// TANDRA_TEST_CREDENTIALS names; the window shown and its chat dock raised, every shown Emotes
// button clicked at 800 ms, and the emote picker pictured and left open at "--wait" + 3500 ms
// (0 written, 3 no picker or not written).

#include <QStringList>

#include "selftest/registry.h"

class QWidget;

namespace tandra::selftest {

HookRow emotePickerHook();

// The first two lines of the file, each trimmed: the login and the password; empty when the file
// can't be read or has fewer lines.
QStringList testCredentials(const QString& path);

// Clicks every shown Emotes button below the window, as a user opening the emote picker would.
void clickShownEmoteButtons(QWidget* window);

// Opens the account and, with test credentials, signs it in (the answers are not kept).
void signInTestAccount();

}  // namespace tandra::selftest
