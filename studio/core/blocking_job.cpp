#include "core/blocking_job.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

#include <pthread.h>

#include <atomic>
#include <thread>

namespace tandra {
namespace {

std::atomic<int> blockingThreads{0};
// Far longer than a cancelled sign-in takes to return; short of a hang that keeps a quit going.
constexpr int kBlockingExitWaitMs = 20000;

void waitForBlockingJobsAtExit() {
    QElapsedTimer waited;
    waited.start();
    while (blockingThreads.load() > 0 && waited.elapsed() < kBlockingExitWaitMs) {
        QThread::msleep(20);
    }
}

}  // namespace

int blockingJobsRunning() {
    return blockingThreads.load();
}

void runBlockingJob(QObject* guard, std::function<QJsonObject()> job,
                    std::function<void(const QJsonObject&)> done) {
    static const bool registered = [] {
        qAddPostRoutine(waitForBlockingJobsAtExit);
        return true;
    }();
    (void)registered;
    ++blockingThreads;
    QPointer<QObject> weak(guard);
    std::thread([weak, job = std::move(job), done = std::move(done)]() mutable {
        pthread_setname_np(pthread_self(), "tandra-sign-in");
        QJsonObject answer;
        try {
            answer = job();
        } catch (...) {
            answer = QJsonObject{{"error", "the sign-in failed"}};
        }
        if (QCoreApplication* app = QCoreApplication::instance(); app && done) {
            QMetaObject::invokeMethod(app, [weak, done = std::move(done), answer] {
                if (weak) {
                    done(answer);
                }
            });
        }
        --blockingThreads;
    }).detach();
}

}  // namespace tandra
