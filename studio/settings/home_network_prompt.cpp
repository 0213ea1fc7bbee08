#include "settings/home_network_prompt.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QThreadPool>
#include <QVBoxLayout>

#include <atomic>
#include <mutex>

#include "core/core_string.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

// What the firewall last said and when that answer came, shared by every prompt: -1 before
// the first answer.
std::atomic<int> homeNetworkState{-1};
std::atomic<qint64> homeNetworkCheckedAt{0};

constexpr qint64 homeNetworkReuseMs = 30000;

struct FirewallSlot {
    std::mutex lock;
    FirewallAccess access;
};

FirewallSlot& firewallSlot() {
    static FirewallSlot* const made = new FirewallSlot;  // read by pool jobs until exit
    return *made;
}

FirewallAccess firewallAccess() {
    std::lock_guard held(firewallSlot().lock);
    return firewallSlot().access;
}

qint64 firewallNowMs() {
    const FirewallAccess access = firewallAccess();
    return access.nowMs ? access.nowMs() : QDateTime::currentMSecsSinceEpoch();
}

int askFirewallState() {
    const FirewallAccess access = firewallAccess();
    return access.state ? access.state() : int(core_firewall_home_network_state());
}

QJsonObject askFirewallAllow() {
    const FirewallAccess access = firewallAccess();
    if (access.allow) {
        return access.allow();
    }
    return parseObject(takeCoreString(core_firewall_allow_home_network()));
}

}  // namespace

void setFirewallAccess(FirewallAccess access) {
    {
        std::lock_guard held(firewallSlot().lock);
        firewallSlot().access = std::move(access);
    }
    homeNetworkState.store(-1);
    homeNetworkCheckedAt.store(0);
}

HomeNetworkPrompt::HomeNetworkPrompt(const QString& settingsKey, QWidget* parent)
    : QFrame(parent), settingsKey_(settingsKey) {
    setObjectName(QStringLiteral("PermissionRow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 8, 8);
    layout->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    question_ = new QLabel(tr("Allow Tandra Studio on your home network so NDI can find other PCs?"), this);
    question_->setWordWrap(true);
    line->addWidget(question_, 1);
    allow_ = new QPushButton(tr("Allow"), this);
    allow_->setObjectName(QStringLiteral("Primary"));
    allow_->setToolTip(tr("Adds a Windows Firewall permission for Tandra Studio on Private networks "
                          "only. Windows asks for your OK."));
    line->addWidget(allow_);
    notNow_ = new QPushButton(tr("Not now"), this);
    line->addWidget(notNow_);
    layout->addLayout(line);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("Caption"));
    caption_->setWordWrap(true);
    caption_->hide();
    layout->addWidget(caption_);
    hide();
    connect(allow_, &QPushButton::clicked, this, &HomeNetworkPrompt::allow);
    connect(notNow_, &QPushButton::clicked, this, &HomeNetworkPrompt::notNow);
}

QString HomeNetworkPrompt::hintText() {
    return QCoreApplication::translate("QObject",
                                       "Not seeing your other PC? Make sure both are on a Private "
                                       "network, and that Tandra Studio is allowed through Windows "
                                       "Firewall.");
}

bool HomeNetworkPrompt::dismissed() const {
    return QSettings().value(settingsKey_, false).toBool();
}

void HomeNetworkPrompt::offer() {
    if (offered_ || dismissed()) {
        return;
    }
    const int state = homeNetworkState.load();
    if (state == 0) {
        return;
    }
    offered_ = true;
    if ((state == 1 || state == 2) && firewallNowMs() - homeNetworkCheckedAt.load() < homeNetworkReuseMs) {
        applyState(this);
        return;
    }
    startCheck(this);
}

void HomeNetworkPrompt::searchStalled() {
    if (std::exchange(stalled_, true)) {
        return;
    }
    startCheck(this);
}

void HomeNetworkPrompt::startCheck(HomeNetworkPrompt* prompt) {
    const QPointer<HomeNetworkPrompt> guard(prompt);
    QThreadPool::globalInstance()->start([guard] {
        homeNetworkState.store(askFirewallState());
        homeNetworkCheckedAt.store(firewallNowMs());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard] {
                if (guard) {
                    applyState(guard.data());
                }
            },
            Qt::QueuedConnection);
    });
}

void HomeNetworkPrompt::applyState(HomeNetworkPrompt* prompt) {
    const int state = homeNetworkState.load();
    const bool blocked = state == 2 && prompt->stalled_;
    const bool visible = blocked || ((state == 1 || state == 2) && !prompt->dismissed());
    prompt->question_->setText(blocked ? tr("Windows Firewall is blocking Tandra Studio.")
                                       : tr("Allow Tandra Studio on your home network so NDI can "
                                            "find other PCs?"));
    prompt->notNow_->setVisible(!blocked);
    if (visible != !prompt->isHidden()) {
        prompt->setVisible(visible);
        emit prompt->changed();
    }
}

void HomeNetworkPrompt::allow() {
    if (std::exchange(busy_, true)) {
        return;
    }
    allow_->setEnabled(false);
    notNow_->setEnabled(false);
    caption_->setText(tr("Windows will ask for your OK…"));
    caption_->show();
    const QPointer<HomeNetworkPrompt> guard(this);
    QThreadPool::globalInstance()->start([guard] {
        const QJsonObject reply = askFirewallAllow();
        if (reply.value(QStringLiteral("ok")).toBool()) {
            homeNetworkState.store(0);
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, reply] {
                if (guard) {
                    guard->allowFinished(reply);
                }
            },
            Qt::QueuedConnection);
    });
}

void HomeNetworkPrompt::allowFinished(const QJsonObject& reply) {
    busy_ = false;
    allow_->setEnabled(true);
    notNow_->setEnabled(true);
    if (reply.value(QStringLiteral("ok")).toBool()) {
        caption_->hide();
        hide();
        emit changed();
        return;
    }
    caption_->setText(reply.value(QStringLiteral("error")).toString());
}

void HomeNetworkPrompt::notNow() {
    QSettings().setValue(settingsKey_, true);
    hide();
    emit changed();
}

}  // namespace tandra
