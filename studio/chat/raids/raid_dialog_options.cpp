// The raid dialog's choices before the start: the same person live on other platforms, the
// countdown rules those platforms give, the Orbisk raid card's message with its preview, and the
// start request built from them.

#include <QCheckBox>

#include <algorithm>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "chat/raids/raid_avatars.h"
#include "chat/raids/raid_call.h"
#include "chat/raids/raid_dialog.h"
#include "chat/raids/raid_dialog_parts.h"
#include "chat/raids/raid_message_view.h"
#include "chat/raids/raid_texts.h"
#include "core/core_jobs.h"
#include "theme/theme_manager.h"

namespace tandra::chat {

int RaidDialog::checkedAlsoLiveCount() const {
    int checked = 0;
    for (const QCheckBox* option : alsoLiveOptions_) {
        checked += option->isChecked() ? 1 : 0;
    }
    return checked;
}

void RaidDialog::clearAlsoLive() {
    ++alsoLiveGeneration_;
    for (QCheckBox* option : std::as_const(alsoLiveOptions_)) {
        delete option;
    }
    alsoLiveOptions_.clear();
    alsoLiveSection_->hide();
}

void RaidDialog::loadAlsoLive() {
    clearAlsoLive();
    const int generation = alsoLiveGeneration_;
    QListWidgetItem* item = targetList_->currentItem();
    const bool others = std::any_of(platforms_.begin(), platforms_.end(),
                                    [this](const QString& key) { return key != currentPlatform_; });
    if (item != nullptr && others) {
        const QJsonObject request{{"platform", currentPlatform_},
                                  {"target", item->data(Qt::UserRole).toJsonObject()},
                                  {"live", QJsonArray::fromStringList(platforms_)}};
        callLater(QStringLiteral("also_live"), request,
                  [this, generation](const QJsonObject& answer) { showAlsoLive(answer, generation); });
    }
    refreshOptions();
}

void RaidDialog::showAlsoLive(const QJsonObject& answer, int generation) {
    if (generation != alsoLiveGeneration_) {
        return;
    }
    const QString accent = ThemeManager::instance().color(QStringLiteral("color.accent")).name();
    for (const QJsonValue& value : answer.value(QStringLiteral("also")).toArray()) {
        const QJsonObject entry = value.toObject();
        const QString platform = entry.value(QStringLiteral("platform")).toString();
        const QJsonObject target = entry.value(QStringLiteral("target")).toObject();
        QString name = target.value(QStringLiteral("display_name")).toString();
        if (name.isEmpty()) {
            name = target.value(QStringLiteral("login")).toString();
        }
        const QString match = entry.value(QStringLiteral("match")).toString();
        const bool linked = match == QLatin1String("linked");
        const bool likely = match == QLatin1String("likely");
        const QString where = platformDisplayName(platform);
        auto* row = new QWidget();
        auto* rowLayout = new QVBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(1);
        auto* box = new QCheckBox(linked   ? tr("Also live on %1 as %2: raid there too").arg(where, name)
                                  : likely ? tr("Likely the same person on %1: %2. Raid there too").arg(where, name)
                                           : tr("Possibly the same person on %1: %2. Raid there too?").arg(where, name));
        box->setObjectName(QStringLiteral("RaidAlsoLiveOption"));
        box->setProperty("platform", platform);
        box->setProperty("target", target);
        box->setProperty("avatar", target.value(QStringLiteral("avatar")).toString());
        box->setProperty("match", match);
        box->setProperty("confidence", entry.value(QStringLiteral("confidence")).toDouble(0));
        box->setIconSize(QSize(24, 24));
        box->setIcon(targetAvatar(core_, target, 24, devicePixelRatioF()));
        box->setChecked(entry.value(QStringLiteral("prechecked")).toBool());
        const QString category = target.value(QStringLiteral("category")).toString();
        const QString viewers = viewersText(target.value(QStringLiteral("viewers")).toInteger());
        QLabel* detail = nullptr;
        if (linked) {
            const QString sentence =
                platform == QLatin1String("orbisk")
                    ? tr("This Orbisk account has your pick's %1 channel linked.").arg(platformDisplayName(currentPlatform_))
                    : tr("Their Orbisk account is linked to this %1 channel.").arg(where);
            detail = makeMutedLabel(QStringLiteral("%1 %2 · %3").arg(sentence, category, viewers));
            detail->setTextFormat(Qt::PlainText);
        } else {
            detail = makeMutedLabel(
                QStringLiteral("<span style=\"color:%1; font-weight:600\">%2</span> · %3. %4<br>%5")
                    .arg(accent,
                         (likely ? tr("Likely the same person") : tr("Possibly the same person")).toHtmlEscaped(),
                         entry.value(QStringLiteral("summary")).toString().toHtmlEscaped(),
                         (likely ? tr("Not linked to their account.")
                                 : tr("Not linked to their account: make sure it's them."))
                             .toHtmlEscaped(),
                         QStringLiteral("%1 · %2").arg(category.toHtmlEscaped(), viewers.toHtmlEscaped())));
            detail->setTextFormat(Qt::RichText);
        }
        detail->setContentsMargins(30, 0, 0, 0);
        QStringList reasons;
        for (const QJsonValue& reason : entry.value(QStringLiteral("reasons")).toArray()) {
            reasons << reason.toString();
        }
        detail->setProperty("reasons", reasons);
        box->setToolTip(reasons.join(QLatin1Char('\n')));
        rowLayout->addWidget(box);
        rowLayout->addWidget(detail);
        connect(box, &QObject::destroyed, row, &QObject::deleteLater);
        connect(box, &QCheckBox::toggled, this, &RaidDialog::refreshOptions);
        alsoLiveOptions_.append(box);
        alsoLiveSection_->layout()->addWidget(row);
    }
    alsoLiveSection_->setVisible(!alsoLiveOptions_.isEmpty());
    avatarRevision_ = -1;
    refreshOptions();
}

bool RaidDialog::includesPlatform(const QString& key) const {
    if (key == currentPlatform_) {
        return true;
    }
    return std::any_of(alsoLiveOptions_.begin(), alsoLiveOptions_.end(), [&key](const QCheckBox* option) {
        return option->isChecked() && option->property("platform").toString() == key;
    });
}

void RaidDialog::loadOptions() {
    optionsArea_->setEnabled(false);
    const QString platform = currentPlatform_;
    callLater(QStringLiteral("options"), {{"platform", platform}}, [this, platform](const QJsonObject& answer) {
        if (platform != currentPlatform_) {
            return;
        }
        options_ = answer;
        const int least = answer.value(QStringLiteral("countdown_min")).toInt(20);
        {
            const QSignalBlocker blocker(countdownSpin_);
            countdownSpin_->setRange(least, std::max(least, answer.value(QStringLiteral("countdown_max")).toInt(120)));
        }
        if (countdownSeconds_ < 0 && answer.value(QStringLiteral("countdown_adjustable")).toBool()) {
            countdownSeconds_ = answer.value(QStringLiteral("countdown_seconds")).toInt(90);
        }
        countdownNote_->setText(answer.value(QStringLiteral("note")).toString());
        if (answer.contains(QStringLiteral("error"))) {
            errorLabel_->setText(answer.value(QStringLiteral("error")).toString());
            errorLabel_->show();
        }
        refreshOptions();
    });
}

void RaidDialog::refreshOptions() {
    const bool orbisk = includesPlatform(QStringLiteral("orbisk"));
    const bool twitch = includesPlatform(QStringLiteral("twitch"));
    messageSection_->setVisible(orbisk);
    const QJsonObject& opts = orbiskOptions_.isEmpty() ? options_ : orbiskOptions_;
    if (twitch) {
        const QSignalBlocker blocker(countdownSpin_);
        countdownSpin_->setRange(20, 120);
        countdownSpin_->setValue(90);
        countdownSpin_->setEnabled(false);
        countdownHint_->setText(orbisk ? tr("Twitch's own countdown; Orbisk uses it too, so both raids go out together.")
                                       : tr("Twitch's own countdown."));
    } else if (orbisk) {
        const QSignalBlocker blocker(countdownSpin_);
        const int least = opts.value(QStringLiteral("countdown_min")).toInt(20);
        countdownSpin_->setRange(least, std::max(least, opts.value(QStringLiteral("countdown_max")).toInt(120)));
        countdownSpin_->setValue(countdownSeconds_ > 0 ? countdownSeconds_
                                                       : opts.value(QStringLiteral("countdown_seconds")).toInt(90));
        countdownSpin_->setEnabled(true);
        countdownHint_->setText(tr("Then it goes out. Raid now sends it sooner."));
    }
    countdownNote_->setVisible(twitch && !countdownNote_->text().isEmpty() && currentPlatform_ == QLatin1String("twitch"));
    refreshMessageSection();
    refreshStart();
}

void RaidDialog::startRaid() {
    QListWidgetItem* item = targetList_->currentItem();
    if (item == nullptr || starting_) {
        return;
    }
    starting_ = true;
    refreshStart();
    errorLabel_->hide();
    QJsonArray targets{QJsonObject{{"platform", currentPlatform_}, {"target", item->data(Qt::UserRole).toJsonObject()}}};
    for (const QCheckBox* option : std::as_const(alsoLiveOptions_)) {
        if (option->isChecked()) {
            targets.append(QJsonObject{{"platform", option->property("platform").toString()},
                                       {"target", option->property("target").toJsonObject()}});
        }
    }
    const bool orbisk = includesPlatform(QStringLiteral("orbisk"));
    const bool twitch = includesPlatform(QStringLiteral("twitch"));
    const QString message = messageEdit_->text().trimmed();
    const bool attach = orbisk && messageIsCustom() && !message.isEmpty();
    if (attach) {
        for (int i = 0; i < targets.size(); ++i) {
            QJsonObject leg = targets[i].toObject();
            if (leg.value(QStringLiteral("platform")).toString() == QLatin1String("orbisk")) {
                leg.insert(QStringLiteral("message"), message);
                targets[i] = leg;
            }
        }
    }
    QJsonObject request{{"targets", targets}};
    if (orbisk && !twitch) {
        request.insert(QStringLiteral("countdown"), countdownSpin_->value());
    }
    const bool save = attach && saveMessageCheck_->isVisibleTo(this) && saveMessageCheck_->isChecked();
    QSettings().setValue(QStringLiteral("raid/platform"), currentPlatform_);
    const ChatCoreEntries core = core_;
    offThread(
        this, nullptr,
        [core, request, save, message] {
            QString saveError;
            if (save) {
                saveError = raidCall(core, QStringLiteral("save_message"),
                                     {{"platform", "orbisk"}, {"subscriber", message}, {"everyone", message}})
                                .value(QStringLiteral("error"))
                                .toString();
            }
            QJsonObject answer = raidCall(core, QStringLiteral("start"), request);
            if (!saveError.isEmpty()) {
                answer.insert(QStringLiteral("save_error"), saveError);
            }
            return answer;
        },
        [this, save](const QJsonObject& answer) {
            starting_ = false;
            if (answer.contains(QStringLiteral("error"))) {
                errorLabel_->setText(answer.value(QStringLiteral("error")).toString());
                errorLabel_->show();
                refreshStart();
                return;
            }
            if (save && !answer.contains(QStringLiteral("save_error"))) {
                const QString kept = messageEdit_->text().trimmed();
                for (const char* key : {"subscriber_message", "everyone_message", "default_message"}) {
                    orbiskOptions_.insert(QLatin1String(key), kept);
                }
            }
            showStatus(answer);
            if (answer.contains(QStringLiteral("save_error"))) {
                statusError_->setText(
                    tr("Your raid message wasn't saved: %1").arg(answer.value(QStringLiteral("save_error")).toString()));
            }
            statusTimer_->start();
        });
}

QWidget* RaidDialog::buildMessageSection() {
    messageSection_ = new QWidget();
    messageSection_->setObjectName(QStringLiteral("RaidMessageSection"));
    auto* layout = new QVBoxLayout(messageSection_);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(6);
    auto* caption = new QLabel(tr("RAID MESSAGE"));
    caption->setObjectName(QStringLiteral("SectionLabel"));
    layout->addWidget(caption);
    messageEdit_ = new QLineEdit();
    messageEdit_->setObjectName(QStringLiteral("RaidMessage"));
    messageEdit_->setPlaceholderText(tr("What viewers see on the raid card"));
    layout->addWidget(messageEdit_);
    messagePreview_ = new MessageView(core_);
    layout->addWidget(messagePreview_);
    messageCaption_ = makeMutedLabel(QString());
    messageCaption_->setObjectName(QStringLiteral("RaidMessageCaption"));
    layout->addWidget(messageCaption_);
    everyoneCaption_ = makeMutedLabel(tr("Everyone else (not subscribed) sees:"));
    everyoneCaption_->hide();
    layout->addWidget(everyoneCaption_);
    everyonePreview_ = new MessageView(core_);
    everyonePreview_->setObjectName(QStringLiteral("RaidMessagePreviewEveryone"));
    everyonePreview_->hide();
    layout->addWidget(everyonePreview_);
    saveMessageCheck_ = new QCheckBox(tr("Save as my raid message (subscribers and everyone)"));
    saveMessageCheck_->setObjectName(QStringLiteral("RaidSaveMessage"));
    saveMessageCheck_->hide();
    layout->addWidget(saveMessageCheck_);
    previewTimer_ = new QTimer(this);
    previewTimer_->setSingleShot(true);
    previewTimer_->setInterval(200);
    connect(messageEdit_, &QLineEdit::textEdited, this, [this] { messageEdited_ = true; });
    connect(messageEdit_, &QLineEdit::textChanged, this, [this] {
        refreshMessageSection();
        previewTimer_->start();
    });
    connect(previewTimer_, &QTimer::timeout, this, &RaidDialog::updatePreviews);
    return messageSection_;
}

QString RaidDialog::defaultMessage() const {
    return orbiskOptions_.value(QStringLiteral("default_message")).toString().trimmed();
}

bool RaidDialog::messageIsCustom() const {
    return !orbiskOptions_.isEmpty() && messageEdit_->text().trimmed() != defaultMessage();
}

void RaidDialog::refreshMessageSection() {
    if (messageSection_->isHidden()) {
        return;
    }
    if (orbiskOptions_.isEmpty()) {
        messageCaption_->setText(tr("Loading your saved raid message…"));
        saveMessageCheck_->hide();
        return;
    }
    const QString sub = orbiskOptions_.value(QStringLiteral("subscriber_message")).toString().trimmed();
    const QString every = orbiskOptions_.value(QStringLiteral("everyone_message")).toString().trimmed();
    const QString typed = messageEdit_->text().trimmed();
    if (messageIsCustom()) {
        messageCaption_->setText(typed.isEmpty() ? tr("Your saved raid messages will be used.")
                                                 : tr("For this raid, everyone sees this message. Your saved raid "
                                                      "messages stay as they are."));
        saveMessageCheck_->setVisible(!typed.isEmpty() && orbiskOptions_.value(QStringLiteral("message_saveable")).toBool());
        everyoneCaption_->hide();
        everyonePreview_->hide();
        return;
    }
    saveMessageCheck_->setChecked(false);
    saveMessageCheck_->hide();
    if (!sub.isEmpty() && !every.isEmpty() && sub != every) {
        messageCaption_->setText(tr("Your saved message for subscribers: your raid card shows you this one in your own channel."));
    } else if (!sub.isEmpty() && every.isEmpty()) {
        messageCaption_->setText(tr("Your saved raid message: subscribers and everyone else see this."));
    } else if (sub.isEmpty() && every.isEmpty()) {
        messageCaption_->setText(tr("No saved raid message yet: Orbisk's own line is used. Type one to use it for this raid."));
    } else {
        messageCaption_->setText(tr("Your saved raid message: everyone sees this."));
    }
}

void RaidDialog::updatePreviews() {
    loadPreview(messagePreview_, messageEdit_->text().trimmed());
    const QString every = orbiskOptions_.value(QStringLiteral("everyone_message")).toString().trimmed();
    const QString sub = orbiskOptions_.value(QStringLiteral("subscriber_message")).toString().trimmed();
    const bool pair = !messageIsCustom() && !every.isEmpty() && !sub.isEmpty() && every != sub;
    everyoneCaption_->setVisible(pair);
    everyonePreview_->setVisible(pair);
    if (pair) {
        loadPreview(everyonePreview_, every);
    }
}

void RaidDialog::loadPreview(MessageView* view, const QString& text) {
    const int generation = view->property("generation").toInt() + 1;
    view->setProperty("generation", generation);
    if (text.isEmpty()) {
        view->setPlainText(QString());
        return;
    }
    callLater(QStringLiteral("message_parts"), {{"text", text}}, [view, generation, text](const QJsonObject& answer) {
        if (view->property("generation").toInt() != generation) {
            return;
        }
        const QJsonArray parts = answer.value(QStringLiteral("parts")).toArray();
        if (parts.isEmpty()) {
            view->setPlainText(text);
        } else {
            view->setParts(parts);
        }
    });
}

}  // namespace tandra::chat
