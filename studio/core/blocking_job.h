#pragma once
// A wait that may last minutes (a browser sign-in, a device code) runs on a thread of its own,
// never on the front end's bounded job pool, and hands its answer to the GUI thread while its
// guard exists. The program's end waits a bounded time for such threads, which the owners
// cancel first.

#include <QJsonObject>
#include <QObject>

#include <functional>

namespace tandra {

void runBlockingJob(QObject* guard, std::function<QJsonObject()> job,
                    std::function<void(const QJsonObject&)> done);
// The threads still running.
int blockingJobsRunning();

}  // namespace tandra
