#include "diagnostics/stay_awake.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QDebug>
#include <QTimer>

namespace tandra {
namespace {

constexpr int kPollMs = 2000;
// A service that doesn't answer holds the window this long at most, and only when the reason
// changes.
constexpr int kCallTimeoutMs = 1000;

}  // namespace

StayAwake::StayAwake(QObject* parent)
    : StayAwake(parent, busyReasonFromCore, QDBusConnection::sessionBus(),
                QDBusConnection::systemBus()) {}

StayAwake::StayAwake(QObject* parent, BusyReason busyReason, QDBusConnection sessionBus,
                     QDBusConnection systemBus)
    : QObject(parent),
      timer_(new QTimer(this)),
      busyReason_(std::move(busyReason)),
      sessionBus_(std::move(sessionBus)),
      systemBus_(std::move(systemBus)) {
    timer_->setInterval(kPollMs);
    connect(timer_, &QTimer::timeout, this, &StayAwake::poll);
    timer_->start();
}

StayAwake::~StayAwake() {
    release();
}

QString StayAwake::busyReasonFromCore() {
    // Looked up in the process: the core library the studio runs with exports them.
    using Reason = char*();
    using Free = void(char*);
    static Reason* const reason = reinterpret_cast<Reason*>(::dlsym(RTLD_DEFAULT, "core_busy_reason"));
    static Free* const release = reinterpret_cast<Free*>(::dlsym(RTLD_DEFAULT, "core_free_string"));
    if (reason == nullptr || release == nullptr) {
        return {};
    }
    char* text = reason();
    if (text == nullptr) {
        return {};
    }
    const QString answer = QString::fromUtf8(text);
    release(text);
    return answer;
}

QString StayAwake::label(const QString& reason) {
    if (reason == QLatin1String("live")) {
        return tr("Tandra Studio is live");
    }
    if (reason == QLatin1String("recording")) {
        return tr("Tandra Studio is recording");
    }
    return tr("Tandra Studio is keeping a replay buffer");
}

void StayAwake::poll() {
    const QString reason = busyReason_ ? busyReason_() : QString();
    if (reason.isEmpty()) {
        release();
        return;
    }
    if (holding_ && reason == reason_) {
        return;
    }
    release();
    hold(reason);
}

void StayAwake::hold(const QString& reason) {
    const QString text = label(reason);
    reason_ = reason;
    QDBusMessage inhibit = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("Inhibit"));
    inhibit << QStringLiteral("Tandra Studio") << text;
    const QDBusReply<uint> cookie = sessionBus_.call(inhibit, QDBus::Block, kCallTimeoutMs);
    screenSaverHeld_ = cookie.isValid();
    screenSaverCookie_ = screenSaverHeld_ ? cookie.value() : 0;

    QDBusMessage sleep = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    sleep << QStringLiteral("idle:sleep") << QStringLiteral("Tandra Studio") << text
          << QStringLiteral("block");
    const QDBusReply<QDBusUnixFileDescriptor> lock = systemBus_.call(sleep, QDBus::Block, kCallTimeoutMs);
    if (lock.isValid() && lock.value().isValid()) {
        // The reply's descriptor closes with it: keep a copy of our own.
        sleepLock_ = ::fcntl(lock.value().fileDescriptor(), F_DUPFD_CLOEXEC, 3);
    }
    holding_ = screenSaverHeld_ || sleepLock_ >= 0;
    if (holding_) {
        qInfo().noquote() << "Keeping the screen awake:" << text;
    } else {
        qWarning().noquote() << "Couldn't keep the screen awake (" << text << ")";
    }
}

void StayAwake::release() {
    if (!holding_) {
        return;
    }
    if (screenSaverHeld_) {
        QDBusMessage uninhibit = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.ScreenSaver"),
            QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver"),
            QStringLiteral("UnInhibit"));
        uninhibit << screenSaverCookie_;
        sessionBus_.call(uninhibit, QDBus::Block, kCallTimeoutMs);
    }
    if (sleepLock_ >= 0) {
        ::close(sleepLock_);
    }
    screenSaverHeld_ = false;
    screenSaverCookie_ = 0;
    sleepLock_ = -1;
    holding_ = false;
    reason_.clear();
    qInfo().noquote() << "The screen may sleep again";
}

}  // namespace tandra
