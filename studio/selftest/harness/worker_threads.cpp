#include "selftest/harness/worker_threads.h"

#include <QCoreApplication>

#include <mutex>
#include <thread>
#include <vector>

namespace tandra::selftest {
namespace {

std::atomic<bool> loadSpinStop{false};

std::mutex& spinnersMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::thread>& spinners() {
    static std::vector<std::thread> threads;
    return threads;
}

void loadSpinner() {
    volatile int counter = 0;
    while (!loadSpinStop.load()) {
        counter = counter + 1;
    }
}

}  // namespace

void programShotWorker(const ProgramShot& shot, QByteArray& reply, std::atomic<bool>& done) {
    char* text = shot.take ? shot.take("{\"kind\":\"program\"}") : nullptr;
    reply = text ? QByteArray(text) : QByteArrayLiteral("{}");
    if (text && shot.release) {
        shot.release(text);
    }
    done.store(true);
}

QByteArray takeProgramShot(const ProgramShot& shot) {
    QByteArray reply;
    std::atomic<bool> done{false};
    std::thread worker(programShotWorker, std::cref(shot), std::ref(reply), std::ref(done));
    while (!done.load()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    worker.join();
    return reply;
}

void startLoadSpinners(int count) {
    std::lock_guard lock(spinnersMutex());
    for (int i = 0; i < count; ++i) {
        spinners().emplace_back(loadSpinner);
    }
}

void stopLoadSpinners() {
    loadSpinStop.store(true);
    std::vector<std::thread> stopping;
    {
        std::lock_guard lock(spinnersMutex());
        stopping.swap(spinners());
    }
    for (std::thread& spinner : stopping) {
        spinner.join();
    }
}

int loadSpinnerCount() {
    std::lock_guard lock(spinnersMutex());
    return int(spinners().size());
}

}  // namespace tandra::selftest
