#include "diagnostics/restart_guard.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSettings>

namespace tandra::recovery {

RestartGuard::RestartGuard(QString stateFolder) : folder_(std::move(stateFolder)) {}

QString RestartGuard::recordPath() const {
    return QDir(folder_).filePath(QStringLiteral("restart.json"));
}

bool RestartGuard::recordStart(qint64 nowMs, bool afterCrash) {
    armed_ = false;
    QList<qint64> earlier;
    QFile file(recordPath());
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
        for (const QJsonValue& restart : record.value("restarts").toArray()) {
            const qint64 at = restart.toInteger(0);
            if (at > nowMs - kWindowMs && at <= nowMs) {
                earlier.append(at);
            }
        }
    }
    restarts_ = earlier;
    if (afterCrash) {
        restarts_.append(nowMs);
    }
    // Three restarts in ten minutes: the crash after the third stays down.
    armed_ = restarts_.size() < kMaxRestarts;
    if (!QDir().mkpath(folder_) || !write()) {
        armed_ = false;
        return false;
    }
    return armed_;
}

void RestartGuard::disarm() {
    armed_ = false;
    write();
}

bool RestartGuard::write() const {
    QJsonArray restarts;
    for (qint64 at : restarts_) {
        restarts.append(at);
    }
    const QJsonObject record{
        {"format", "tandra-restart"}, {"version", 2}, {"armed", armed_}, {"restarts", restarts}};
    QSaveFile file(recordPath());
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(QJsonDocument(record).toJson(QJsonDocument::Indented));
    return file.commit();
}

namespace {
RestartGuard* guardSlot = nullptr;
}

RestartGuard* processGuard() {
    return guardSlot;
}

void setProcessGuard(RestartGuard* guard) {
    guardSlot = guard;
}

namespace {
const QString kRestartAfterCrashKey = QStringLiteral("live/restartAfterCrash");
}

bool restartEnabled() {
    return QSettings().value(kRestartAfterCrashKey, true).toBool();
}

void setRestartEnabled(bool on) {
    QSettings().setValue(kRestartAfterCrashKey, on);
}

}  // namespace tandra::recovery
