#include "mixer/apps/application_lists.h"

#include <QThread>

#include "core/core_jobs.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

// Runs `job` with the calling thread at its lowest priority, then puts its priority back (the idle
// class is not used: an unprivileged thread may not be allowed to leave it again).
template <typename Job>
auto atBackgroundPriority(const Job& job) {
    QThread* thread = QThread::currentThread();
    const QThread::Priority before = thread->priority();
    thread->setPriority(QThread::LowestPriority);
    auto result = job();
    thread->setPriority(before == QThread::InheritPriority ? QThread::NormalPriority : before);
    return result;
}

}  // namespace

ApplicationSources standardApplicationSources() {
    return {[] { return parseObject(takeCoreString(core_audio_list_applications())); },
            [](bool fresh) {
                return parseObject(takeCoreString(core_audio_applications(fresh ? 1 : 0)));
            }};
}

ApplicationLists& ApplicationLists::instance() {
    static ApplicationLists* lists = new ApplicationLists;
    return *lists;
}

void ApplicationLists::refreshRunning(const ApplicationSources& sources) {
    if (!sources.running) {
        return;
    }
    if (runningBusy_) {
        runningAgain_ = true;
        pending_.running = sources.running;
        return;
    }
    runningBusy_ = true;
    offThread(
        this, nullptr, [job = sources.running] { return job(); },
        [this, sources](const QJsonObject& list) {
            runningBusy_ = false;
            const bool same = hasRunning_ && list == running_;
            running_ = list;
            if (!same) {
                hasRunning_ = true;
                emit runningChanged();
            }
            emit runningArrived();
            if (runningAgain_) {
                runningAgain_ = false;
                refreshRunning(pending_.running ? pending_ : sources);
            }
        });
}

void ApplicationLists::refreshInstalled(const ApplicationSources& sources, bool fresh) {
    if (!sources.installed) {
        return;
    }
    if (installedBusy_) {
        installedAgain_ = true;
        installedAgainFresh_ = installedAgainFresh_ || fresh;
        pending_.installed = sources.installed;
        return;
    }
    installedBusy_ = true;
    offThread(
        this, nullptr, [job = sources.installed, fresh] { return job(fresh); },
        [this, sources](const QJsonObject& list) {
            installedBusy_ = false;
            const bool same = hasInstalled_ && list == installed_;
            installed_ = list;
            if (!same) {
                hasInstalled_ = true;
                emit installedChanged();
            }
            if (installedAgain_) {
                installedAgain_ = false;
                const bool again = installedAgainFresh_;
                installedAgainFresh_ = false;
                refreshInstalled(pending_.installed ? pending_ : sources, again);
            }
        });
}

void ApplicationLists::prewarm(const ApplicationSources& sources) {
    ApplicationSources slow;
    if (sources.running) {
        slow.running = [job = sources.running] { return atBackgroundPriority(job); };
    }
    if (sources.installed) {
        slow.installed = [job = sources.installed](bool fresh) {
            return atBackgroundPriority([&] { return job(fresh); });
        };
    }
    if (!hasRunning_) {
        refreshRunning(slow);
    }
    if (!hasInstalled_) {
        refreshInstalled(slow, false);
    }
}

}  // namespace tandra
