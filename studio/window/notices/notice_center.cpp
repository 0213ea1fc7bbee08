#include "window/notices/notice_center.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tandra::notices {
namespace {

constexpr qint64 repeatMs = 1500;
constexpr qint64 healthCoolDownMs = 30000;
constexpr qint64 droppingClearsMs = 10000;
constexpr int recentKept = 64;

QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

}  // namespace

Center* Center::instance() {
    static Center* const center = new Center(QCoreApplication::instance());
    return center;
}

Center::Center(QObject* parent) : QObject(parent), settings_(Settings::load()) {
    elapsed_.start();
}

qint64 Center::now() const {
    return clock_ ? clock_() : elapsed_.elapsed();
}

bool Center::post(int event, const QString& title, const QString& detail, bool force) {
    if (!force && !settings_.allows(event)) {
        return false;
    }
    const QString key =
        QString::number(event) + QLatin1Char('\n') + title + QLatin1Char('\n') + detail;
    const qint64 at = now();
    if (!force) {
        const auto found = recent_.constFind(key);
        if (found != recent_.constEnd() && at - found.value() < repeatMs) {
            return false;
        }
    }
    recent_.insert(key, at);
    if (recent_.size() > recentKept) {
        for (auto it = recent_.begin(); it != recent_.end();) {
            it = at - it.value() >= repeatMs ? recent_.erase(it) : std::next(it);
        }
    }
    emit notice(event, title, detail);
    return true;
}

void Center::sceneChanged(const QString& sceneName) {
    if (!sceneName.isEmpty()) {
        post(SceneChanged, tr("Scene changed"), sceneName);
    }
}

void Center::liveStarted(const QString& destinations) {
    lastLost_ = -1;
    lastRise_ = -1;
    dropping_ = false;
    struggling_ = false;
    post(LiveStarted, tr("You're live"),
         destinations.isEmpty() ? QString() : tr("On %1").arg(destinations));
}

void Center::streamEnded() {
    post(StreamEnded, tr("Stream ended"), QString());
}

void Center::destinationStopped(const QString& name, const QString& error) {
    post(DestinationStopped, name.isEmpty() ? tr("Couldn't go live") : tr("%1 stopped").arg(name),
         error);
}

void Center::recordingStarted(const QString& path) {
    post(RecordingStarted, tr("Recording"), fileName(path));
}

void Center::recordingSaved(const QString& path) {
    post(RecordingSaved, tr("Recording saved"), fileName(path));
}

void Center::replaySaved(const QString& path) {
    post(ReplaySaved, tr("Replay saved"), fileName(path));
}

void Center::micChanged(const QString& sourceName, bool muted) {
    if (muted) {
        post(MicMuted, tr("Mic muted"), sourceName);
    } else {
        post(MicOn, tr("Mic on"), sourceName);
    }
}

void Center::streamHealth(qint64 lostFrames, bool struggling) {
    const qint64 at = now();
    if (lastLost_ >= 0 && lostFrames > lastLost_) {
        lastRise_ = at;
        if (!dropping_ &&
            (lastDroppingNotice_ < 0 || at - lastDroppingNotice_ >= healthCoolDownMs)) {
            if (post(DroppingFrames, tr("Dropping frames"), tr("Your stream is losing frames."))) {
                lastDroppingNotice_ = at;
            }
        }
        dropping_ = true;
    } else if (dropping_ && lastRise_ >= 0 && at - lastRise_ >= droppingClearsMs) {
        dropping_ = false;
    }
    if (lostFrames >= 0) {
        lastLost_ = lostFrames;
    }
    if (struggling && !struggling_ &&
        (lastStrugglingNotice_ < 0 || at - lastStrugglingNotice_ >= healthCoolDownMs)) {
        if (post(ConnectionStruggling, tr("Connection is struggling"),
                 tr("Your network can't keep up right now."))) {
            lastStrugglingNotice_ = at;
        }
    }
    struggling_ = struggling;
}

void Center::captureNotice(qint64 seq, const QString& title, const QString& detail) {
    if (seq < 1) {
        lastCaptureSeq_ = 0;
        return;
    }
    if (seq != lastCaptureSeq_) {
        lastCaptureSeq_ = seq;
        post(CaptureStarved, title, detail);
    }
}

void Center::streamSilent(const QString& detail) {
    post(StreamSilent, tr("Nothing's playing in your stream's sound"), detail);
}

void Center::showTest() {
    post(SceneChanged, tr("Notices are on"), tr("This is how they look."), true);
}

}  // namespace tandra::notices
