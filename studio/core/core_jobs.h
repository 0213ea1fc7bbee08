#pragma once
// Background jobs against a core handle. They run in one bounded pool, and each is registered
// under the handles it uses, so whoever closes a handle first waits for the jobs that use it.

#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <future>
#include <vector>

struct TandraCore;

namespace tandra {

// Runs `job` on the pool; its answer is handed to `done` on the GUI thread while `guard` still
// exists. The job is registered under `handle` (null: under none).
void offThread(QObject* guard, TandraCore* handle, std::function<QJsonObject()> job,
               std::function<void(const QJsonObject&)> done);

// Runs `job` on a thread of its own named `name` (work that must not queue behind the pool, such
// as the quit's stops), registered under `handle` like a pool job, so the handle's closer waits
// for it too.
void onOwnThread(TandraCore* handle, const char* name, std::function<void()> job);

// Blocks until every job registered under `handle` has finished. Holds the registry's lock only
// while it takes the handle's entry out.
void waitForCoreJobs(TandraCore* handle);

// The pool's thread limit.
int coreJobThreads();

}  // namespace tandra
