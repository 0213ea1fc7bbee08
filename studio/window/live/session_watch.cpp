#include "window/live/session_watch.h"

#include <QDebug>
#include <QSettings>
#include <QTimer>

#include "window/chrome/session_banner.h"
#include "window/live/live_control.h"
#include "window/main_window.h"

namespace tandra {
namespace {

constexpr int kWatchMs = 5000;

}  // namespace

SessionWatch::SessionWatch(MainWindow& window, LiveControl& live, SessionBanner& banner,
                           AccountState state)
    : QObject(&live), window_(window), live_(live), banner_(banner),
      state_(std::move(state)) {
    connect(&banner_, &SessionBanner::signInClicked, this, &SessionWatch::signIn);
    timer_ = new QTimer(this);
    timer_->setInterval(kWatchMs);
    connect(timer_, &QTimer::timeout, this, &SessionWatch::poll);
    if (state_) {
        timer_->start();
    }
}

void SessionWatch::setAccountState(AccountState state) {
    state_ = std::move(state);
    timer_->stop();
}

bool SessionWatch::watching() const {
    return timer_->isActive();
}

void SessionWatch::poll() {
    if (!state_) {
        return;
    }
    const QJsonObject state = state_();
    if (state.isEmpty() || state.contains(QStringLiteral("error"))) {
        return;
    }
    if (state.value(QStringLiteral("signed_in")).toBool()) {
        if (banner_.isVisible()) {
            banner_.hide();
        }
        if (live_.accountName().isEmpty() &&
            QSettings().value(QStringLiteral("account/signed_in_before")).toBool()) {
            live_.setAccountName(state.value(QStringLiteral("username")).toString());
            qInfo().noquote() << QStringLiteral("orbisk: signed in as @%1 (restored)").arg(live_.accountName());
            live_.refreshDestinations();
        }
        return;
    }
    const auto signedOutAt = static_cast<qint64>(state.value(QStringLiteral("signed_out_at")).toDouble());
    if (signedOutAt <= 0 || signedOutAt == lastSignedOutAt_) {
        return;
    }
    lastSignedOutAt_ = signedOutAt;
    const QString reason = state.value(QStringLiteral("signed_out_reason")).toString();
    qWarning().noquote() << QStringLiteral("orbisk: the session ended without a sign-out: %1").arg(reason);
    live_.setAccountName(QString());
    live_.refreshDestinations();
    if (live_.isLiveOrStarting()) {
        banner_.showMessage(tr("Orbisk signed Studio out"),
                            tr("%1. Your stream keeps going, but Studio can't change its title or "
                               "reconnect to Orbisk until you sign in again.")
                                .arg(reason));
    } else {
        window_.showToast(tr("Orbisk signed Studio out: %1. Sign in again from Destinations.").arg(reason),
                          10000);
    }
}

void SessionWatch::signIn() {
    live_.signInFromBanner();
}

}  // namespace tandra
