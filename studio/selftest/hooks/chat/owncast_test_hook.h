#pragma once
// "--owncast-test <web address>" (with "--snapshot"; needs TANDRA_TEST_HOOKS): the test account's
// Owncast token (OWNCAST_TOKEN, empty when unset) kept, the Owncast destination "My Owncast" on
// that server saved and chosen for the chat's messages, so the chat dock reads and writes its
// chat. The dock is raised, "--chat-replay" played at 600 ms, a line typed and sent at 2500 ms;
// with "--chat-tab <tab text>" the tabs of that text say whether they show ("chat-tab: found
// <text> visible true|false") and are chosen at 4000 ms; with "--owncast-emotes" the Emotes
// button is clicked at 3000 ms and the open emote picker pictured at 6000 ms, else the main
// window at "--wait" + 6000 ms (0 written, 3 not).

#include <QJsonObject>
#include <QString>

#include "selftest/registry.h"

class QWidget;

namespace tandra::selftest {

HookRow owncastTestHook();

// The test line typed into every visible chat field whose placeholder begins "Send a message",
// and sent as the Return key would.
void sendOwncastTestLine(QWidget* window);
// Every tab of that text, in the tab bars below the window: "chat-tab: found <text> visible
// true|false" (whether its bar shows), then the tab made current.
void reportAndChooseChatTabs(QWidget* window, const QString& text);

// The destination the hook saves for that web address.
QJsonObject owncastTestDestination(const QString& web);

}  // namespace tandra::selftest
