#pragma once
// The core's raid control, reached through one entry: an operation name and a JSON object in, a
// JSON object back (an array answer comes as {"list": array}; null or text that is not JSON as
// {}). Without the entry every call answers {"error": ...}. Blocks; callable from any thread.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "chat/chat_core.h"

namespace tandra::chat {

bool canRaid(const ChatCoreEntries& core);
QJsonObject raidCall(const ChatCoreEntries& core, const QString& op, const QJsonObject& request);

// The given keys the core can raid on, in the core's provider order, each once.
QStringList raidProviders(const ChatCoreEntries& core, const QStringList& platforms);
// The name of a channel raided recently on one of these platforms, or empty. The question runs
// on a thread of its own while the caller waits in an event loop that ignores user input, at most
// `timeoutMs` + 1 s; no word in time counts as no earlier raid and the late answer is dropped.
QString alreadyRaided(const ChatCoreEntries& core, const QStringList& platforms, int timeoutMs);

}  // namespace tandra::chat
