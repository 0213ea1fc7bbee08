#include "inspector/receivers/home_network_prompt.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QThreadPool>
#include <QVBoxLayout>

#include <memory>
#include <mutex>

#include "ffi/tandra_core.h"

namespace tandra {
namespace {

// What the firewall last said, and when, shared by every prompt.
struct FirewallMemory {
    std::mutex lock;
    FirewallAccess access;
    FirewallVerdict verdict = FirewallVerdict::unknown;
    qint64 seenAtMs = 0;
};

FirewallMemory& memory() {
    static FirewallMemory* const made = new FirewallMemory;  // read by workers until exit
    return *made;
}

constexpr qint64 kFreshForMs = 30000;

FirewallVerdict lookAtFirewall() {
    std::function<FirewallVerdict()> look;
    {
        std::lock_guard held(memory().lock);
        look = memory().access.look;
    }
    if (look) {
        return look();
    }
    // The core's answer: 0 allowed, 1 missing, 2 blocked, -1 can't tell.
    switch (core_firewall_check()) {
        case 0:
            return FirewallVerdict::allowed;
        case 1:
        case 2:
            return FirewallVerdict::blocked;
        default:
            return FirewallVerdict::unknown;
    }
}

qint64 nowMs() {
    std::lock_guard held(memory().lock);
    return memory().access.nowMs ? memory().access.nowMs() : QDateTime::currentMSecsSinceEpoch();
}

}  // namespace

void setFirewallAccess(FirewallAccess access) {
    std::lock_guard held(memory().lock);
    memory().access = std::move(access);
    memory().verdict = FirewallVerdict::unknown;
    memory().seenAtMs = 0;
}

HomeNetworkPrompt::HomeNetworkPrompt(const QString& settingsKey, QWidget* parent)
    : QFrame(parent), settingsKey_(settingsKey) {
    setObjectName(QStringLiteral("PermissionRow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    question_ =
        new QLabel(tr("Allow Tandra Studio on your home network so NDI can find other PCs?"), this);
    question_->setWordWrap(true);
    layout->addWidget(question_);
    auto* buttons = new QHBoxLayout;
    auto* allow = new QPushButton(tr("Allow"), this);
    allow->setObjectName(QStringLiteral("Primary"));
    notNow_ = new QPushButton(tr("Not now"), this);
    buttons->addWidget(allow);
    buttons->addWidget(notNow_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    hide();
    connect(allow, &QPushButton::clicked, this, [this, allow] {
        std::function<bool()> add;
        {
            std::lock_guard held(memory().lock);
            add = memory().access.allow;
        }
        if (!add) {
            return;
        }
        allow->setEnabled(false);
        const QPointer<HomeNetworkPrompt> guard(this);
        QThreadPool::globalInstance()->start([guard, add] {
            const bool added = add();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, added] {
                    if (!guard) {
                        return;
                    }
                    if (auto* button = guard->findChild<QPushButton*>(QStringLiteral("Primary"))) {
                        button->setEnabled(true);
                    }
                    if (added) {
                        {
                            std::lock_guard held(memory().lock);
                            memory().verdict = FirewallVerdict::allowed;
                            memory().seenAtMs = 0;
                        }
                        guard->showAs(false);
                    }
                },
                Qt::QueuedConnection);
        });
    });
    connect(notNow_, &QPushButton::clicked, this, [this] {
        QSettings().setValue(settingsKey_, true);
        showAs(false);
    });
}

void HomeNetworkPrompt::lookThen(std::function<void(FirewallVerdict)> then) {
    const QPointer<HomeNetworkPrompt> guard(this);
    QThreadPool::globalInstance()->start([guard, then = std::move(then)] {
        const FirewallVerdict verdict = lookAtFirewall();
        const qint64 at = nowMs();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, then, verdict, at] {
                {
                    std::lock_guard held(memory().lock);
                    memory().verdict = verdict;
                    memory().seenAtMs = at;
                }
                if (guard) {
                    then(verdict);
                }
            },
            Qt::QueuedConnection);
    });
}

void HomeNetworkPrompt::check() {
    if (std::exchange(checked_, true) || QSettings().value(settingsKey_).toBool()) {
        return;
    }
    FirewallVerdict known = FirewallVerdict::unknown;
    qint64 seenAt = 0;
    {
        std::lock_guard held(memory().lock);
        known = memory().verdict;
        seenAt = memory().seenAtMs;
    }
    if (known == FirewallVerdict::unknown) {
        return;
    }
    if (nowMs() - seenAt < kFreshForMs) {
        showAs(known == FirewallVerdict::blocked);
        return;
    }
    lookThen([this](FirewallVerdict verdict) { showAs(verdict == FirewallVerdict::blocked); });
}

void HomeNetworkPrompt::offer() {
    if (std::exchange(offered_, true)) {
        return;
    }
    lookThen([this](FirewallVerdict verdict) {
        if (verdict != FirewallVerdict::blocked) {
            return;
        }
        question_->setText(tr("Windows Firewall is blocking Tandra Studio."));
        notNow_->hide();
        showAs(true);
    });
}

void HomeNetworkPrompt::showAs(bool shown) {
    if (shown == !isHidden()) {
        return;
    }
    setVisible(shown);
    emit changed();
}

}  // namespace tandra
