#include "diagnostics/stay_awake.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace tandra {
namespace {

constexpr int kPollMs = 2000;
// Nothing waits for an answer, so a slow desktop gets the bus's usual patience.
constexpr int kAnswerTimeoutMs = 25000;
// The longest wait between asks after refusals: a minute.
constexpr int kMostRoundsBetweenAsks = 30;

QString failureOf(const QDBusError& error) {
    return error.message().isEmpty() ? error.name() : error.message();
}

}  // namespace

// One hold asked of both services; a release while it is on its way drops it, and what its
// answers granted is handed back as they come.
struct StayAwake::Asking {
    QString reason;
    int unanswered = 2;
    std::optional<uint> cookie;
    QString screenSaverFailure;
    QDBusUnixFileDescriptor sleepLock;
    QString logindFailure;
};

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
    if (reason != reason_) {
        release();
        ask(reason);
        return;
    }
    if (holding_ || asking_ != nullptr || --roundsBeforeAsking_ > 0) {
        return;
    }
    ask(reason);
}

void StayAwake::ask(const QString& reason) {
    const QString text = label(reason);
    reason_ = reason;
    auto asking = std::make_shared<Asking>();
    asking->reason = reason;
    asking_ = asking;

    QDBusMessage inhibit = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("Inhibit"));
    inhibit << QStringLiteral("Tandra Studio") << text;
    auto* screenSaver = new QDBusPendingCallWatcher(sessionBus_.asyncCall(inhibit, kAnswerTimeoutMs), this);
    connect(screenSaver, &QDBusPendingCallWatcher::finished, this, [this, asking](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<uint> cookie = *call;
        if (asking != asking_) {
            if (cookie.isValid()) {
                handBack(cookie.value());
            }
            return;
        }
        if (cookie.isValid()) {
            asking->cookie = cookie.value();
        } else {
            asking->screenSaverFailure = failureOf(cookie.error());
        }
        answered(asking);
    });

    QDBusMessage sleep = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    sleep << QStringLiteral("idle:sleep") << QStringLiteral("Tandra Studio") << text
          << QStringLiteral("block");
    auto* logind = new QDBusPendingCallWatcher(systemBus_.asyncCall(sleep, kAnswerTimeoutMs), this);
    connect(logind, &QDBusPendingCallWatcher::finished, this, [this, asking](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        // A dropped hold's descriptor closes with its reply.
        const QDBusPendingReply<QDBusUnixFileDescriptor> lock = *call;
        if (asking != asking_) {
            return;
        }
        if (lock.isValid() && lock.value().isValid()) {
            asking->sleepLock = lock.value();
        } else {
            asking->logindFailure = lock.isValid() ? QStringLiteral("no descriptor in the answer") : failureOf(lock.error());
        }
        answered(asking);
    });
}

void StayAwake::answered(const std::shared_ptr<Asking>& asking) {
    if (--asking->unanswered > 0) {
        return;
    }
    asking_.reset();
    const QString text = label(asking->reason);
    screenSaverHeld_ = asking->cookie.has_value();
    screenSaverCookie_ = asking->cookie.value_or(0);
    if (asking->sleepLock.isValid()) {
        // The reply's descriptor closes with it: keep a copy of our own.
        sleepLock_ = ::fcntl(asking->sleepLock.fileDescriptor(), F_DUPFD_CLOEXEC, 3);
    }
    holding_ = screenSaverHeld_ || sleepLock_ >= 0;
    if (holding_) {
        roundsBeforeAsking_ = 0;
        nextWait_ = 1;
        saidWarning_.clear();
        qInfo().noquote() << "Keeping the screen awake:" << text;
        return;
    }
    roundsBeforeAsking_ = nextWait_;
    nextWait_ = std::min(nextWait_ * 2, kMostRoundsBetweenAsks);
    const QString warning = QStringLiteral("Couldn't keep the screen awake ( %1 ): screen saver: %2; logind: %3")
                                .arg(text, asking->screenSaverFailure, asking->logindFailure);
    if (warning != saidWarning_) {
        saidWarning_ = warning;
        qWarning().noquote() << warning;
    }
}

void StayAwake::handBack(uint cookie) {
    QDBusMessage uninhibit = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("UnInhibit"));
    uninhibit << cookie;
    sessionBus_.send(uninhibit);
}

// An answer still on its way when the object goes is never read: the screen saver lets go of a
// client's inhibitors when it leaves the bus, and logind's descriptor closes with the reply.
void StayAwake::release() {
    if (asking_ != nullptr) {
        if (asking_->cookie.has_value()) {
            handBack(*asking_->cookie);
        }
        asking_->sleepLock = QDBusUnixFileDescriptor();
        asking_.reset();
    }
    roundsBeforeAsking_ = 0;
    nextWait_ = 1;
    saidWarning_.clear();
    reason_.clear();
    if (!holding_) {
        return;
    }
    if (screenSaverHeld_) {
        handBack(screenSaverCookie_);
    }
    if (sleepLock_ >= 0) {
        ::close(sleepLock_);
    }
    screenSaverHeld_ = false;
    screenSaverCookie_ = 0;
    sleepLock_ = -1;
    holding_ = false;
    qInfo().noquote() << "The screen may sleep again";
}

}  // namespace tandra
