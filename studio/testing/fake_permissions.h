#pragma once
// Stand-in answers of the operating system's permissions for a test: a state per kind, a virtual
// camera that is ready or not (its set-up can make it ready, and its answer says whether), and a
// log of the settings pages opened and of what reached the core. The system's own answers come
// back when it ends.

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

#include "settings/permissions/system_permissions.h"

namespace tandra::testing_support {

class FakePermissions {
  public:
    struct Shared {
        QMap<int, permissions::State> states;
        std::atomic<bool> cameraReady{false};
        std::atomic<bool> setupMakesReady{true};
        std::atomic<int> setups{0};
        QMutex mutex;
        QString cameraError = QStringLiteral("The virtual camera is not available on this system.");
        QList<permissions::Kind> opened;
        QStringList reported;  // "camera=1", "microphone=0", ...
    };

    explicit FakePermissions(permissions::Platform platform = 2) {
        permissions::SystemPermissions answers;
        answers.platform = platform;
        answers.consent = [s = shared_](permissions::Kind kind) {
            return s->states.value(kind, permissions::NothingToDo);
        };
        answers.cameraStatus = [s = shared_] {
            if (s->cameraReady) {
                return QJsonObject{{"ready", true}};
            }
            const QMutexLocker lock(&s->mutex);
            return QJsonObject{{"error", s->cameraError}, {"needs_setup", s->setupMakesReady.load()}};
        };
        answers.cameraSetup = [s = shared_] {
            ++s->setups;
            if (s->setupMakesReady) {
                s->cameraReady = true;
            }
        };
        answers.openSettings = [s = shared_](permissions::Kind kind) { s->opened.append(kind); };
        answers.report = [s = shared_](TandraCore*, const char* name, bool allowed) {
            s->reported.append(QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(allowed ? 1 : 0));
        };
        permissions::setSystemPermissions(std::move(answers));
    }
    ~FakePermissions() { permissions::restoreSystemPermissions(); }
    FakePermissions(const FakePermissions&) = delete;
    FakePermissions& operator=(const FakePermissions&) = delete;

    void set(permissions::Kind kind, permissions::State state) { shared_->states[kind] = state; }
    Shared& state() { return *shared_; }

  private:
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace tandra::testing_support
