#include "chat/long_wait.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <pthread.h>
#include <thread>

namespace tandra::chat {

void waitOffPool(QObject* guard, std::function<QJsonObject()> job,
                 std::function<void(const QJsonObject&)> done) {
    QPointer<QObject> alive(guard);
    std::thread([alive, job = std::move(job), done = std::move(done)] {
        pthread_setname_np(pthread_self(), "tandra-chat-wait");
        const QJsonObject answer = job();
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr) {
            return;
        }
        QMetaObject::invokeMethod(
            app,
            [alive, done, answer] {
                if (alive != nullptr) {
                    done(answer);
                }
            },
            Qt::QueuedConnection);
    }).detach();
}

}  // namespace tandra::chat
