#pragma once
// A wait on the network that can take minutes (a sign-in the user approves in the browser): it
// runs on a thread of its own, never on the front end's bounded job pool, and its answer reaches
// the GUI thread only while the guard still exists.

#include <QJsonObject>
#include <QObject>

#include <functional>

namespace tandra::chat {

void waitOffPool(QObject* guard, std::function<QJsonObject()> job,
                 std::function<void(const QJsonObject&)> done);

}  // namespace tandra::chat
