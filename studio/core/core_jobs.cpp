#include "core/core_jobs.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include <pthread.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace tandra {
namespace {

constexpr int kPoolThreads = 4;
// How long the application's end waits for jobs still running: far longer than a job takes, short
// of a hang that would keep a quit from ending.
constexpr int kExitWaitMs = 20000;

QThreadPool& pool();

// A job still running when the program returns from main would call into the core while its
// statics are destroyed (a crash on the way out): the application's end waits for them first.
void drainPoolAtExit() {
    pool().waitForDone(kExitWaitMs);
}

QThreadPool& pool() {
    static QThreadPool* instance = [] {
        auto* made = new QThreadPool();
        made->setMaxThreadCount(kPoolThreads);
        made->setObjectName(QStringLiteral("tandra-jobs"));
        qAddPostRoutine(drainPoolAtExit);
        return made;
    }();
    return *instance;
}

std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<TandraCore*, std::vector<std::shared_future<void>>>& registry() {
    static std::map<TandraCore*, std::vector<std::shared_future<void>>> jobs;
    return jobs;
}

// The mark a job under `handle` sets when it ends; none for a job under no handle.
std::shared_ptr<std::promise<void>> registerJob(TandraCore* handle) {
    auto finished = std::make_shared<std::promise<void>>();
    if (handle != nullptr) {
        std::lock_guard lock(registryMutex());
        std::vector<std::shared_future<void>>& jobs = registry()[handle];
        // Finished jobs leave the list, so a long session does not keep one entry per job.
        std::erase_if(jobs, [](const std::shared_future<void>& job) {
            return job.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        jobs.push_back(finished->get_future().share());
    }
    return finished;
}

}  // namespace

int coreJobThreads() {
    return kPoolThreads;
}

void offThread(QObject* guard, TandraCore* handle, std::function<QJsonObject()> job,
               std::function<void(const QJsonObject&)> done) {
    auto finished = registerJob(handle);
    QPointer<QObject> weak(guard);
    pool().start([weak, job = std::move(job), done = std::move(done), finished]() mutable {
        QJsonObject answer;
        try {
            answer = job();
        } catch (...) {
            answer = QJsonObject{{"error", "the background job failed"}};
        }
        // Marked done before the hand-back: a closer waiting on the GUI thread must not wait for
        // the GUI thread itself.
        finished->set_value();
        if (!done) {
            return;
        }
        // Handed to the application object, which outlives every guard: the guard itself may be
        // destroyed on the GUI thread at this very moment, so it is only looked at there.
        QCoreApplication* application = QCoreApplication::instance();
        if (application == nullptr) {
            return;
        }
        QMetaObject::invokeMethod(
            application,
            [weak, done = std::move(done), answer] {
                if (weak) {
                    done(answer);
                }
            },
            Qt::QueuedConnection);
    });
}

void onOwnThread(TandraCore* handle, const char* name, std::function<void()> job) {
    auto finished = registerJob(handle);
    std::thread([finished, name = std::string(name), job = std::move(job)] {
        pthread_setname_np(pthread_self(), name.c_str());
        try {
            job();
        } catch (...) {
        }
        finished->set_value();
    }).detach();
}

void waitForCoreJobs(TandraCore* handle) {
    std::vector<std::shared_future<void>> jobs;
    {
        std::lock_guard lock(registryMutex());
        auto entry = registry().find(handle);
        if (entry == registry().end()) {
            return;
        }
        jobs = std::move(entry->second);
        registry().erase(entry);
    }
    for (const auto& job : jobs) {
        job.wait();
    }
}

}  // namespace tandra
