// Where a message goes (the reply's platform, the chosen tab, or every live platform left in
// All) and sending it.

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QToolButton>

#include "chat/bottom_follow.h"
#include "chat/chat_dock.h"
#include "chat/chat_events.h"
#include "chat/chat_filter.h"
#include "chat/chat_platforms.h"

namespace tandra::chat {

QStringList ChatDock::allTargets() const {
    QStringList keys;
    for (auto chip = chips_.constBegin(); chip != chips_.constEnd(); ++chip) {
        if (!allOff_.contains(chip.key())) {
            keys.append(chip.key());
        }
    }
    return inPlatformOrder(keys);
}

QStringList ChatDock::sendTargets() const {
    if (!replyTo_.isEmpty()) {
        return {jsonText(replyTo_, QStringLiteral("platform"))};
    }
    if (!target_.isEmpty()) {
        return {target_};
    }
    return allTargets();
}

void ChatDock::setTarget(const QString& key) {
    target_ = key;
    input_->setToolTip(QString());
    const QStringList keys = key.isEmpty() ? allTargets() : QStringList{key};
    QStringList names;
    for (const QString& k : keys) {
        names.append(platformName(k));
    }
    const QString list = QLocale().createSeparatedList(names);
    input_->setPlaceholderText(list.isEmpty() ? tr("Light up a chat under All to send there")
                                              : tr("Send a message to %1").arg(list));
    input_->setAccessibleName(list.isEmpty() ? tr("Message") : tr("Message to %1").arg(list));
}

void ChatDock::onTabChanged(int index) {
    const QString key = targetTabs_->tabData(index).toString();
    chatFilter_->setPlatform(key);
    activityFilter_->setPlatform(key);
    const bool writable = !isRumble(key) && entries_.available();
    input_->setEnabled(writable);
    sendButton_->setEnabled(writable);
    emoteButton_->setEnabled(writable);
    chipRow_->setVisible(key.isEmpty() && targetTabs_->count() > 2 && !chips_.isEmpty());
    if (isRumble(key)) {
        input_->clear();
        input_->setPlaceholderText(tr("Read-only on %1").arg(platformName(key)));
    } else {
        setTarget(key);
    }
    chatFollow_->jumpToBottom();
    activityFollow_->jumpToBottom();
}

QIcon ChatDock::chipIcon(const QString& key, bool on) const {
    const QPixmap plain = platformIcon(key).pixmap(QSize(18, 18), 2.0);
    if (on) {
        return QIcon(plain);
    }
    QPixmap faded(plain.size());
    faded.setDevicePixelRatio(2.0);
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(0.28);
    painter.drawPixmap(0, 0, plain);
    painter.end();
    return QIcon(faded);
}

void ChatDock::onChipToggled(const QString& key, bool on) {
    if (on) {
        allOff_.remove(key);
    } else {
        allOff_.insert(key);
    }
    QStringList off(allOff_.begin(), allOff_.end());
    off.sort();
    QSettings().setValue(QStringLiteral("chat/allOff"), off);
    if (QToolButton* chip = chips_.value(key)) {
        chip->setIcon(chipIcon(key, on));
        chip->setToolTip(on ? tr("Messages typed in All go to %1. Click to leave it out.")
                                  .arg(platformName(key))
                            : tr("Messages typed in All skip %1. Click to include it.")
                                  .arg(platformName(key)));
    }
    if (target_.isEmpty()) {
        setTarget(QString());
    }
}

void ChatDock::updateSendChips() {
    QStringList live;
    for (auto c = connections_.constBegin(); c != connections_.constEnd(); ++c) {
        if (jsonText(c.value(), QStringLiteral("t")) == QLatin1String("live") && !isRumble(c.key())) {
            live.append(c.key());
        }
    }
    live = inPlatformOrder(live);
    for (const QString& key : chips_.keys()) {
        if (!live.contains(key)) {
            delete chips_.take(key);
        }
    }
    for (int i = 0; i < live.size(); ++i) {
        const QString key = live.at(i);
        QToolButton* chip = chips_.value(key);
        if (chip == nullptr) {
            chip = new QToolButton(chipRow_);
            chip->setAutoRaise(true);
            chip->setCheckable(true);
            chip->setIconSize(QSize(18, 18));
            connect(chip, &QToolButton::toggled, this,
                    [this, key](bool on) { onChipToggled(key, on); });
            chips_.insert(key, chip);
        }
        chipLayout_->removeWidget(chip);
        chipLayout_->insertWidget(i + 1, chip);
        const bool on = !allOff_.contains(key);
        {
            const QSignalBlocker quiet(chip);
            chip->setChecked(on);
        }
        chip->setIcon(chipIcon(key, on));
        chip->setAccessibleName(tr("Send to %1").arg(platformName(key)));
        chip->setToolTip(on ? tr("Messages typed in All go to %1. Click to leave it out.")
                                  .arg(platformName(key))
                            : tr("Messages typed in All skip %1. Click to include it.")
                                  .arg(platformName(key)));
    }
    chipRow_->setVisible(target_.isEmpty() && targetTabs_->count() > 2 && !chips_.isEmpty());
    if (target_.isEmpty()) {
        setTarget(QString());
    }
}

void ChatDock::startReply(const QJsonObject& message) {
    replyTo_ = message;
    replyLabel_->setText(tr("Replying to @%1")
                             .arg(jsonText(message.value(QStringLiteral("author")).toObject(),
                                           QStringLiteral("login"))));
    replyBar_->show();
    input_->setFocus(Qt::OtherFocusReason);
}

void ChatDock::send() {
    const QString text = input_->text();
    if (text.trimmed().isEmpty() || entries_.send == nullptr) {
        return;
    }
    QByteArray reply;
    if (!replyTo_.isEmpty()) {
        reply = QJsonDocument(
                    QJsonObject{
                        {"native_id", jsonText(replyTo_, QStringLiteral("native_id"))},
                        {"author", jsonText(replyTo_.value(QStringLiteral("author")).toObject(),
                                            QStringLiteral("login"))},
                        {"excerpt", jsonText(replyTo_, QStringLiteral("text")).left(80)}})
                    .toJson(QJsonDocument::Compact);
    }
    const QStringList targets = sendTargets();
    if (targets.isEmpty()) {
        input_->setPlaceholderText(tr("Light up a chat under All to send there"));
        return;
    }
    // The core makes each platform's copy (its emotes, its length); without that step every
    // platform gets the text as typed.
    QJsonArray copies;
    if (entries_.command != nullptr) {
        const QJsonObject request{{"op", "copies"},
                                  {"text", text},
                                  {"spans", spans_},
                                  {"targets", QJsonArray::fromStringList(targets)}};
        copies = entries_
                     .readJson(entries_.command(
                         QJsonDocument(request).toJson(QJsonDocument::Compact).constData()))
                     .value(QStringLiteral("copies"))
                     .toArray();
    } else {
        for (const QString& key : targets) {
            copies.append(QJsonObject{{"platform", key}, {"text", text}});
        }
    }
    QStringList failures;
    QStringList notes;
    int sent = 0;
    for (const QJsonValue& value : copies) {
        const QJsonObject copy = value.toObject();
        const QString platform = jsonText(copy, QStringLiteral("platform"));
        if (!copy.contains(QStringLiteral("text"))) {
            const QString note = jsonText(copy, QStringLiteral("note"));
            if (!note.isEmpty()) {
                notes.append(note);
            }
            continue;
        }
        const bool withReply = !reply.isEmpty() && (platform == QLatin1String("orbisk") ||
                                                    platform == QLatin1String("twitch"));
        const QString failure = entries_.takeText(
            entries_.send(platform.toUtf8().constData(),
                          jsonText(copy, QStringLiteral("text")).toUtf8().constData(),
                          withReply ? reply.constData() : nullptr));
        if (failure.isEmpty()) {
            ++sent;
        } else {
            failures.append(QStringLiteral("%1: %2").arg(platformName(platform), failure));
        }
    }
    if (sent == 0) {
        if (failures.isEmpty() && !notes.isEmpty()) {
            failures = notes;
        }
        input_->setPlaceholderText(failures.join(QStringLiteral(" · ")));
        input_->setToolTip(failures.join(QLatin1Char('\n')));
        return;
    }
    input_->clear();
    spans_ = QJsonArray();
    setTarget(target_);
    const QStringList told = failures + notes;
    if (!told.isEmpty()) {
        input_->setPlaceholderText(
            failures.isEmpty() ? tr("Sent · %1").arg(notes.join(QStringLiteral(" · ")))
                               : tr("Sent, except %1").arg(told.join(QStringLiteral(" · "))));
        input_->setToolTip(told.join(QLatin1Char('\n')));
    }
    replyTo_ = QJsonObject();
    replyBar_->hide();
}

}  // namespace tandra::chat
