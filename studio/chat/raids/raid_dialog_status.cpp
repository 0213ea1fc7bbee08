// The raid dialog once a raid started: the countdown page follows the core's status (the clock,
// the legs, the raid card's message, Raid now and Cancel raid), the result page says how it went.
// The avatars of every page swap in when the core's picture store receives them.

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QDebug>

#include "chat/raids/raid_avatars.h"
#include "chat/raids/raid_call.h"
#include "chat/raids/raid_dialog.h"
#include "chat/raids/raid_dialog_parts.h"
#include "chat/raids/raid_message_view.h"
#include "chat/raids/raid_texts.h"
#include "core/core_jobs.h"
#include "theme/theme_manager.h"

namespace tandra::chat {
namespace {

const QString kTwitchSite = QStringLiteral("twitch.tv");

}  // namespace

void styleClock(QLabel* label) {
    const int title = ThemeManager::instance().number(QStringLiteral("font.size.title"));
    // A theme without the size keeps the label's own font.
    label->setStyleSheet(title > 0 ? QStringLiteral("QLabel#RaidClock { font-size: %1px; font-weight: 600; }").arg(3 * title)
                                   : QString());
}

void RaidDialog::buildCountdownPage() {
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addStretch(1);
    targetAvatarLabel_ = new QLabel();
    targetAvatarLabel_->setFixedSize(72, 72);
    layout->addWidget(targetAvatarLabel_, 0, Qt::AlignHCenter);
    raidingTitle_ = makeTitleLabel(QString());
    raidingTitle_->setAlignment(Qt::AlignCenter);
    layout->addWidget(raidingTitle_);
    clockLabel_ = new QLabel();
    clockLabel_->setObjectName(QStringLiteral("RaidClock"));
    clockLabel_->setAlignment(Qt::AlignCenter);
    styleClock(clockLabel_);
    layout->addWidget(clockLabel_);
    legsLabel_ = makeMutedLabel(QString());
    legsLabel_->setObjectName(QStringLiteral("RaidLegs"));
    legsLabel_->setAlignment(Qt::AlignCenter);
    legsLabel_->setTextFormat(Qt::RichText);
    legsLabel_->hide();
    layout->addWidget(legsLabel_);
    cardNote_ = makeMutedLabel(QString());
    cardNote_->setAlignment(Qt::AlignCenter);
    layout->addWidget(cardNote_);
    liveMessageView_ = new MessageView(core_);
    liveMessageView_->hide();
    layout->addWidget(liveMessageView_);
    liveEveryoneCaption_ = makeMutedLabel(tr("Everyone else sees:"));
    liveEveryoneCaption_->setAlignment(Qt::AlignCenter);
    liveEveryoneCaption_->hide();
    layout->addWidget(liveEveryoneCaption_);
    liveEveryoneView_ = new MessageView(core_);
    liveEveryoneView_->hide();
    layout->addWidget(liveEveryoneView_);
    statusError_ = makeMutedLabel(QString());
    statusError_->setAlignment(Qt::AlignCenter);
    layout->addWidget(statusError_);
    layout->addStretch(2);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    buttons->addStretch(1);
    cancelButton_ = new QPushButton(tr("Cancel raid"));
    cancelButton_->setObjectName(QStringLiteral("RaidCancel"));
    connect(cancelButton_, &QPushButton::clicked, this, &RaidDialog::cancelRaid);
    raidNowButton_ = new QPushButton(tr("Raid now"));
    raidNowButton_->setObjectName(QStringLiteral("RaidNow"));
    raidNowButton_->setProperty("variant", QStringLiteral("primary"));
    connect(raidNowButton_, &QPushButton::clicked, this, &RaidDialog::sendNow);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(raidNowButton_);
    layout->addLayout(buttons);
    pages_->addWidget(page);
}

void RaidDialog::buildResultPage() {
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addStretch(1);
    resultTitle_ = makeTitleLabel(QString());
    resultTitle_->setAlignment(Qt::AlignCenter);
    layout->addWidget(resultTitle_);
    resultText_ = makeMutedLabel(QString());
    resultText_->setAlignment(Qt::AlignCenter);
    layout->addWidget(resultText_);
    layout->addStretch(2);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    buttons->addStretch(1);
    keepButton_ = new QPushButton(mode_ == Mode::Live ? tr("Close") : tr("Keep streaming"));
    keepButton_->setObjectName(QStringLiteral("RaidKeep"));
    connect(keepButton_, &QPushButton::clicked, this, [this] { finish(0); });
    endAnywayButton_ = new QPushButton(endingLabel_.isEmpty() ? tr("End stream") : tr("End there"));
    endAnywayButton_->setObjectName(QStringLiteral("RaidEndAnyway"));
    endAnywayButton_->setProperty("variant", QStringLiteral("primary"));
    // Shown only in the end-stream mode; a parentless button made visible would be a window of its own.
    if (mode_ != Mode::EndStream) {
        endAnywayButton_->hide();
    }
    connect(endAnywayButton_, &QPushButton::clicked, this, [this] { finish(1); });
    buttons->addWidget(keepButton_);
    buttons->addWidget(endAnywayButton_);
    layout->addLayout(buttons);
    pages_->addWidget(page);
}

void RaidDialog::pollStatus() {
    showStatus(call(QStringLiteral("status")));
}

void RaidDialog::showStatus(const QJsonObject& answer) {
    if (!answer.value(QStringLiteral("active")).toBool()) {
        return;
    }
    lastStatus_ = answer;
    const QJsonObject target = answer.value(QStringLiteral("target")).toObject();
    QString name = target.value(QStringLiteral("display_name")).toString();
    if (name.isEmpty()) {
        name = target.value(QStringLiteral("login")).toString();
    }
    const QJsonArray legs = answer.value(QStringLiteral("raids")).toArray();
    QStringList names;
    QJsonObject orbiskLeg;
    for (const QJsonValue& value : legs) {
        const QJsonObject leg = value.toObject();
        if (leg.value(QStringLiteral("platform")).toString() == QLatin1String("orbisk")) {
            orbiskLeg = leg;
        }
        if (leg.value(QStringLiteral("phase")).toString() == QLatin1String("failed") &&
            leg.value(QStringLiteral("target")).toObject().value(QStringLiteral("login")).toString().isEmpty()) {
            continue;
        }
        names << legPlatformName(leg);
    }
    if (names.isEmpty()) {
        const QString own = answer.value(QStringLiteral("platform_name")).toString();
        names << (own.isEmpty() ? platformDisplayName(answer.value(QStringLiteral("platform")).toString()) : own);
    }
    const QString platformsText = joinedNames(names);
    const QString phase = answer.value(QStringLiteral("phase")).toString();
    const double ratio = devicePixelRatioF();
    if (phase == QLatin1String("counting_down")) {
        if (pages_->currentIndex() != 1) {
            targetAvatarLabel_->setProperty("loaded", false);
            targetAvatarLabel_->setPixmap(targetAvatar(core_, target, 72, ratio));
            pages_->setCurrentIndex(1);
            avatarRevision_ = -1;
        }
        raidingTitle_->setText(tr("Raiding %1 on %2").arg(name, platformsText));
        const int secs = answer.value(QStringLiteral("seconds_left")).toInt(0);
        clockLabel_->setText(secs <= 0 ? tr("Sending…") : clockText(secs));
        showLegs(legs);
        const QString msg = orbiskLeg.value(QStringLiteral("message")).toString();
        const QString every = orbiskLeg.value(QStringLiteral("message_everyone")).toString();
        const bool cardUp = !orbiskLeg.isEmpty() && orbiskLeg.value(QStringLiteral("phase")).toString() != QLatin1String("failed");
        if (!cardUp || msg.isEmpty()) {
            liveMessageView_->hide();
            liveEveryoneCaption_->hide();
            liveEveryoneView_->hide();
            cardNote_->setText(cardUp ? tr("Your viewers can see the raid card now.")
                                      : tr("Twitch is counting down. You can also press Raid Now on %1.").arg(kTwitchSite));
        } else {
            cardNote_->setText(every.isEmpty() ? tr("Your raid card is up in Orbisk chat now, for viewers and moderators to copy:")
                                               : tr("Your raid card is up in Orbisk chat now. Subscribers see:"));
            if (liveMessageView_->property("text").toString() != msg) {
                liveMessageView_->setProperty("text", msg);
                loadPreview(liveMessageView_, msg);
            }
            liveMessageView_->show();
            if (!every.isEmpty() && liveEveryoneView_->property("text").toString() != every) {
                liveEveryoneView_->setProperty("text", every);
                loadPreview(liveEveryoneView_, every);
            }
            liveEveryoneCaption_->setVisible(!every.isEmpty());
            liveEveryoneView_->setVisible(!every.isEmpty());
        }
        QString lines;
        const QString note = answer.value(QStringLiteral("note")).toString();
        if (!note.isEmpty() && legs.size() < 2) {
            lines = note;
        }
        if (mode_ == Mode::EndStream) {
            const QString ending =
                endingLabel_.isEmpty()
                    ? (legs.size() >= 2 ? tr("The stream ends once every platform has said the raid went out (or didn't).")
                                        : tr("The stream ends as soon as %1 says the raid went out.").arg(platformsText))
                    : (legs.size() >= 2 ? tr("%1 ends once every platform has said the raid went out (or didn't).").arg(endingLabel_)
                                        : tr("%1 ends as soon as %2 says the raid went out.").arg(endingLabel_, platformsText));
            lines += (lines.isEmpty() ? QString() : QStringLiteral("\n")) + ending;
        }
        if (!statusError_->text().startsWith(QLatin1String("Your raid message wasn't saved"))) {
            statusError_->setText(lines);
        }
        raidNowButton_->setVisible(answer.value(QStringLiteral("send_now")).toBool());
        if (!raidNowButton_->isHidden() && raidNowButton_->text() != tr("Sending…")) {
            raidNowButton_->setEnabled(secs > 0);
        }
        if (!raidNowButton_->isHidden() && legs.size() > 1) {
            raidNowButton_->setToolTip(
                tr("Sends it on Orbisk now. Twitch keeps its own countdown (or press Raid Now on %1).").arg(kTwitchSite));
        }
        return;
    }
    statusTimer_->stop();
    QStringList legLines;
    if (legs.size() > 1) {
        for (const QJsonValue& leg : legs) {
            legLines << legLine(leg.toObject());
        }
    }
    const QJsonValue viewers = answer.value(QStringLiteral("viewers"));
    if (phase == QLatin1String("sent")) {
        QString already;
        for (const QJsonValue& leg : legs) {
            if (leg[QStringLiteral("already")].toBool()) {
                already = leg[QStringLiteral("note")].toString();
            }
        }
        resultTitle_->setText(tr("Raid sent"));
        resultText_->setText(legs.size() > 1 ? legLines.join(QLatin1Char('\n'))
                             : !already.isEmpty() ? already
                             : viewers.isDouble()
                                 ? tr("%1 went to %2 on %3.").arg(viewersText(viewers.toInteger()), name, platformsText)
                                 : tr("Your viewers went to %1 on %2.").arg(name, platformsText));
        if (!already.isEmpty()) {
            qInfo("tandra: raid: %s (already sent; not an error, no retry)", qUtf8Printable(already));
            resultSummary_ = already;
        }
        endAnywayButton_->hide();
        pages_->setCurrentIndex(2);
        call(QStringLiteral("dismiss"));
        if (mode_ == Mode::EndStream) {
            finish(1);
        }
        return;
    }
    if (phase == QLatin1String("partial")) {
        QStringList all;
        for (const QJsonValue& leg : legs) {
            all << legLine(leg.toObject());
        }
        resultTitle_->setText(tr("The raid went out on some platforms"));
        resultText_->setText(all.join(QLatin1Char('\n')));
        endAnywayButton_->hide();
        pages_->setCurrentIndex(2);
        call(QStringLiteral("dismiss"));
        resultSummary_ = tr("Raid: %1").arg(all.join(QStringLiteral(". ")));
        if (mode_ == Mode::EndStream) {
            finish(1);
        }
        return;
    }
    const QString note = answer.value(QStringLiteral("note")).toString();
    const bool cancelled = phase == QLatin1String("cancelled");
    resultTitle_->setText(cancelled ? tr("Raid cancelled") : tr("The raid didn't go out"));
    const bool plainCancel = cancelled && (note.isEmpty() || note == QLatin1String("Raid cancelled."));
    if (legs.size() > 1 || plainCancel) {
        resultText_->setText(plainCancel ? tr("Nobody was sent anywhere. Your viewers are still with you.")
                                         : legLines.join(QLatin1Char('\n')));
    } else {
        resultText_->setText(note.isEmpty() ? tr("%1 didn't send it.").arg(platformsText) : note);
    }
    endAnywayButton_->setVisible(mode_ == Mode::EndStream);
    if (mode_ == Mode::EndStream) {
        endAnywayButton_->setDefault(true);
    }
    pages_->setCurrentIndex(2);
    call(QStringLiteral("dismiss"));
}

void RaidDialog::showLegs(const QJsonArray& legs) {
    if (legs.size() <= 1) {
        legsLabel_->hide();
        return;
    }
    const ThemeManager& theme = ThemeManager::instance();
    QStringList lines;
    for (const QJsonValue& value : legs) {
        const QJsonObject leg = value.toObject();
        const QString phase = leg.value(QStringLiteral("phase")).toString();
        const QString token = phase == QLatin1String("sent")            ? QStringLiteral("color.success")
                              : phase == QLatin1String("counting_down") ? QStringLiteral("color.text.secondary")
                                                                        : QStringLiteral("color.danger");
        lines << QStringLiteral("<span style='color:%1'>%2</span>").arg(theme.color(token).name(), legLine(leg).toHtmlEscaped());
    }
    legsLabel_->setText(lines.join(QStringLiteral("<br>")));
    legsLabel_->show();
}

void RaidDialog::sendNow() {
    raidNowButton_->setEnabled(false);
    raidNowButton_->setText(tr("Sending…"));
    callLater(QStringLiteral("send_now"), {}, [this](const QJsonObject& answer) {
        if (answer.contains(QStringLiteral("error"))) {
            statusError_->setText(answer.value(QStringLiteral("error")).toString());
            raidNowButton_->setText(tr("Raid now"));
            raidNowButton_->setEnabled(true);
            return;
        }
        showStatus(answer);
    });
}

void RaidDialog::cancelRaid() {
    cancelButton_->setEnabled(false);
    raidNowButton_->setEnabled(false);
    callLater(QStringLiteral("cancel"), {}, [this](const QJsonObject& answer) {
        if (answer.contains(QStringLiteral("error"))) {
            statusError_->setText(answer.value(QStringLiteral("error")).toString());
            cancelButton_->setEnabled(true);
            return;
        }
        showStatus(answer);
    });
}

void RaidDialog::reject() {
    if (mode_ == Mode::EndStream && lastStatus_.value(QStringLiteral("phase")).toString() == QLatin1String("counting_down")) {
        const ChatCoreEntries core = core_;
        offThread(QCoreApplication::instance(), nullptr,
                  [core] {
                      raidCall(core, QStringLiteral("cancel"), {});
                      return raidCall(core, QStringLiteral("dismiss"), {});
                  },
                  [](const QJsonObject&) {});
    }
    finish(0);
}

void RaidDialog::refreshAvatars() {
    const qint64 generation = core_.imageGeneration ? qint64(core_.imageGeneration()) : 0;
    if (generation == avatarRevision_) {
        return;
    }
    avatarRevision_ = generation;
    const double ratio = devicePixelRatioF();
    for (int i = 0; i < targetList_->count(); ++i) {
        QListWidgetItem* item = targetList_->item(i);
        auto* label = qobject_cast<QLabel*>(item->data(Qt::UserRole + 1).value<QObject*>());
        if (label == nullptr || label->property("loaded").toBool()) {
            continue;
        }
        const QPixmap picture = avatarPixmap(core_, item->data(Qt::UserRole).toJsonObject().value(QStringLiteral("avatar")).toString(), 40, ratio);
        if (!picture.isNull()) {
            label->setPixmap(picture);
            label->setProperty("loaded", true);
        }
    }
    for (QCheckBox* option : std::as_const(alsoLiveOptions_)) {
        if (option->property("loaded").toBool()) {
            continue;
        }
        const QPixmap picture = avatarPixmap(core_, option->property("avatar").toString(), 24, ratio);
        if (!picture.isNull()) {
            option->setIcon(picture);
            option->setProperty("loaded", true);
        }
    }
    if (pages_->currentIndex() == 1 && lastStatus_.contains(QStringLiteral("target")) &&
        !targetAvatarLabel_->property("loaded").toBool()) {
        const QPixmap picture = avatarPixmap(
            core_, lastStatus_.value(QStringLiteral("target")).toObject().value(QStringLiteral("avatar")).toString(), 72, ratio);
        if (!picture.isNull()) {
            targetAvatarLabel_->setPixmap(picture);
            targetAvatarLabel_->setProperty("loaded", true);
        }
    }
    for (MessageView* view : {messagePreview_, everyonePreview_, liveMessageView_, liveEveryoneView_}) {
        view->reloadImages();
    }
}

void RaidDialog::restyleAvatars() {
    const double ratio = devicePixelRatioF();
    for (int i = 0; i < targetList_->count(); ++i) {
        QListWidgetItem* item = targetList_->item(i);
        auto* label = qobject_cast<QLabel*>(item->data(Qt::UserRole + 1).value<QObject*>());
        if (label != nullptr && !label->property("loaded").toBool()) {
            label->setPixmap(targetAvatar(core_, item->data(Qt::UserRole).toJsonObject(), 40, ratio));
        }
    }
    if (!targetAvatarLabel_->property("loaded").toBool() && lastStatus_.contains(QStringLiteral("target"))) {
        targetAvatarLabel_->setPixmap(targetAvatar(core_, lastStatus_.value(QStringLiteral("target")).toObject(), 72, ratio));
    }
    avatarRevision_ = -1;
}

}  // namespace tandra::chat
