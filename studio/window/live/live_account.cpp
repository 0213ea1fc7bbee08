// The Orbisk account in the window: opening it at start, reading its state before the
// destinations menu and Go live, signing in from the menu and from the sign-in banner, signing
// out.

#include "window/live/live_control.h"
#include "window/live/live_control_shared.h"

#include <QApplication>
#include <QDebug>
#include <QSettings>
#include <QTimer>

#include "core/core_jobs.h"
#include "mixer/setup/orbisk_setup_dialog.h"
#include "mixer/setup/setup_flags.h"
#include "window/chrome/session_banner.h"
#include "window/live/account_dialog.h"
#include "window/live/destinations.h"
#include "window/live/destinations_menu.h"
#include "window/live/live_recovery.h"
#include "window/live/session_watch.h"
#include "window/main_window.h"
#include "window/orbisk_setup_opening.h"

namespace tandra {
namespace {

const QString kSignedInBefore = QStringLiteral("account/signed_in_before");
// About ten minutes of a window that stays busy.
constexpr int kAudioSetupTries = 400;

}  // namespace

void LiveControl::setAccountService(account::Service service) {
    account_ = std::move(service);
    if (sessionWatch_) {
        sessionWatch_->setAccountState(account_.available ? account_.status : SessionWatch::AccountState{});
    }
}

void LiveControl::openAccount() {
    if (!account_.available) {
        return;
    }
    auto open = account_.open;
    const QByteArray base = account::apiBase();
    offThread(
        this, nullptr, [open, base] { return open(base); },
        [this](const QJsonObject& status) {
            const QString storeError = status.value(QStringLiteral("store_error")).toString();
            destinationsMenu_->setStoreError(storeError);
            if (!storeError.isEmpty()) {
                qWarning().noquote()
                    << QStringLiteral("orbisk: the sign-in is kept for this session only: %1").arg(storeError);
            }
            // Only someone who signed in from this studio before is shown as signed in.
            if (!QSettings().value(kSignedInBefore).toBool()) {
                return;
            }
            const QString name = account::signedInName(status);
            if (!name.isEmpty() && accountName_.isEmpty()) {
                accountName_ = name;
                refreshDestinations();
                if (!liverecovery::isCrashRestart()) {
                    offerAudioSetup(name);
                }
            }
        });
}

void LiveControl::withAccountState(std::function<void()> next) {
    if (!account_.available) {
        next();
        return;
    }
    auto status = account_.status;
    offThread(
        this, nullptr, [status] { return status(); },
        [this, next = std::move(next)](const QJsonObject& state) {
            if (!state.contains(QStringLiteral("error"))) {
                accountName_ = account::signedInName(state);
                destinationsMenu_->setStoreError(state.value(QStringLiteral("store_error")).toString());
                refreshDestinations();
            }
            next();
        });
}

bool LiveControl::connectAccount() {
    AccountDialog dialog(account_, &window_);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    destinations::setOn(QStringLiteral("orbisk"), true);
    accountSignedIn(dialog.username());
    return true;
}

void LiveControl::accountSignedIn(const QString& username) {
    accountName_ = username;
    QSettings().setValue(kSignedInBefore, true);
    qInfo().noquote() << QStringLiteral("orbisk: signed in as @%1").arg(accountName_);
    refreshDestinations();
    offerAudioSetup(accountName_);
}

void LiveControl::offerAudioSetup(const QString& account) {
    QSettings settings;
    if (!shouldOfferSetup(settings, account, QStringLiteral("quillet"))) {
        return;
    }
    tryAudioSetupOffer(account, 0);
}

void LiveControl::tryAudioSetupOffer(const QString& account, int attempt) {
    QTimer::singleShot(attempt == 0 ? 700 : 1500, this, [this, account, attempt] {
        if (accountName_.compare(account, Qt::CaseInsensitive) != 0) {
            return;
        }
        QSettings settings;
        if (!shouldOfferSetup(settings, account, QStringLiteral("quillet")) ||
            window_.findChild<OrbiskSetupDialog*>()) {
            return;
        }
        const bool busy = !window_.isVisible() || QApplication::activeModalWidget() != nullptr ||
                          QApplication::activePopupWidget() != nullptr;
        if (isLiveOrStarting()) {
            tryAudioSetupOffer(account, attempt + 1);
            return;
        }
        if (busy) {
            if (attempt < kAudioSetupTries) {
                tryAudioSetupOffer(account, attempt + 1);
            }
            return;
        }
        qInfo().noquote() << "orbisk: offering the audio setup";
        showOrbiskSetup(window_, core_, account,
                        [this](const QString& text, int msec) { window_.showToast(text, msec); });
    });
}

void LiveControl::signInFromBanner() {
    AccountDialog dialog(account_, &window_);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    accountName_ = dialog.username();
    QSettings().setValue(kSignedInBefore, true);
    qInfo().noquote() << QStringLiteral("orbisk: signed in as @%1").arg(accountName_);
    if (SessionBanner* banner = window_.signInBanner()) {
        banner->hide();
    }
    refreshDestinations();
}

void LiveControl::signOut() {
    accountName_.clear();
    QSettings().setValue(kSignedInBefore, false);
    refreshDestinations();
    auto signOut = account_.signOut;
    offThread(
        this, nullptr, [signOut] { return signOut(); },
        [](const QJsonObject& answer) {
            // The window has forgotten the account either way.
            if (answer.contains(QStringLiteral("error"))) {
                qInfo().noquote() << QStringLiteral("orbisk: the sign-out wasn't confirmed: %1")
                                         .arg(answer.value(QStringLiteral("error")).toString());
            }
        });
}

}  // namespace tandra
