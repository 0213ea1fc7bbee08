#pragma once
// Self-checks of the chat dock that a script runs through start-up switches and judges by exit
// status and a JSON report, with no collection, account or network: "--check-chat-follow <folder>"
// feeds a real dock sample chat and checks that the list keeps showing its newest row except while
// the user reads older ones; "--check-chat-rows <folder>" paints a message and two announcement
// cards at several text sizes and screen scales and measures them. Both write their pictures into
// the folder and run on the GUI thread, pumping events while they wait.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

#include "chat/chat_core.h"

namespace tandra::chat {

QJsonObject chatFollowCheck(const QString& folder, const ChatCoreEntries& core = ChatCoreEntries::fromProcess());
QJsonObject chatRowsCheck(const QString& folder, const ChatCoreEntries& core = ChatCoreEntries::fromProcess());

// The folder after the switch; none when the switch is absent or the last argument.
std::optional<QString> selfCheckFolder(const QStringList& arguments, const QString& option);
// Whether the arguments ask for a check that will be taken.
bool asksChatSelfCheck(const QStringList& arguments);
// Runs the check the arguments ask for ("--check-chat-rows" before "--check-chat-follow"), prints
// its report as indented JSON and gives the exit status (0 when "ok"); none when neither is asked.
std::optional<int> runChatSelfCheck(const QStringList& arguments);

}  // namespace tandra::chat
