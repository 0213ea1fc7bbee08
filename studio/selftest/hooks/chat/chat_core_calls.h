#pragma once
// The core's chat entries the chat hooks call, looked up by name in the running process like the
// dock's own: a core without one answers as nothing happened (0, or the sentence that says so).

#include <QByteArray>
#include <QString>

namespace tandra::selftest {

// core_send_test_alert: 1 when the alert of the kind went out.
int sendTestAlert(const char* kind);
// core_chat_inject: what the core made of the text.
qint64 injectChat(const QByteArray& text);
// core_chat_simulate: sample chat at `rate` rows a second for `seconds` (0: any running one stops).
void simulateChat(quint32 seconds, float rate);
// core_rumble_check_key: the core's sentence, or "started" when it gave none.
QString rumbleCheckKey(const char* owner, const char* channel);

}  // namespace tandra::selftest
