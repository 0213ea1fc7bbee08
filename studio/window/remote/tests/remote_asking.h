#pragma once
// A test's remote client of the main window: requests go straight to the window's dispatch and
// its answers are caught before they would reach the core.

#include <QHash>
#include <QJsonObject>

#include "testing/qt_eventually.h"
#include "window/main_window.h"
#include "window/remote/remote_handler.h"

namespace tandra::testing_support {

class RemoteAsking {
  public:
    RemoteAsking() {
        setRemoteReplySink([this](quint64 id, const QJsonObject& reply) { replies_.insert(id, reply); });
    }
    ~RemoteAsking() { setRemoteReplySink({}); }
    RemoteAsking(const RemoteAsking&) = delete;
    RemoteAsking& operator=(const RemoteAsking&) = delete;

    // Hands the request to the window; its id.
    quint64 send(MainWindow& window, const QJsonObject& request) {
        const quint64 id = ++lastId_;
        window.remoteRequest(id, request);
        return id;
    }
    // The window's one answer to that request; {"test": "no answer"} when none comes.
    QJsonObject answerTo(quint64 id) {
        if (!eventually([&] { return replies_.contains(id); })) {
            return QJsonObject{{"test", "no answer"}};
        }
        return replies_.take(id);
    }
    QJsonObject ask(MainWindow& window, const QJsonObject& request) { return answerTo(send(window, request)); }
    // Answers that came without being asked here (requests queued from the core's side).
    QHash<quint64, QJsonObject>& replies() { return replies_; }

  private:
    QHash<quint64, QJsonObject> replies_;
    quint64 lastId_ = 0;
};

}  // namespace tandra::testing_support
