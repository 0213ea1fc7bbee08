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

bool RestartGuard::recordStart(qint64 nowMs) {
    armed_ = false;
    QList<qint64> earlier;
    QFile file(recordPath());
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
        for (const QJsonValue& start : record.value("starts").toArray()) {
            const qint64 at = start.toInteger(0);
            if (at > nowMs - kWindowMs && at <= nowMs) {
                earlier.append(at);
            }
        }
    }
    starts_ = earlier;
    starts_.append(nowMs);
    // This launch counts as a restart when earlier ones fell in the window; the fourth in ten
    // minutes stays down.
    const bool withinLimit = earlier.size() < kMaxRestarts;
    armed_ = withinLimit;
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
    QJsonArray starts;
    for (qint64 at : starts_) {
        starts.append(at);
    }
    const QJsonObject record{
        {"format", "tandra-restart"}, {"version", 1}, {"armed", armed_}, {"starts", starts}};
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
