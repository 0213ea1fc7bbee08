// The dock's poll: the whole chat from the core's snapshot at the start (and whenever its change
// log no longer reaches back), the changes after the last sequence number on every tick.

#include <QAbstractProxyModel>
#include <QDateTime>
#include <QJsonDocument>
#include <QSettings>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include <cmath>

#include "chat/bottom_follow.h"
#include "chat/chat_delegate.h"
#include "chat/chat_dock.h"
#include "chat/chat_events.h"
#include "chat/chat_model.h"
#include "chat/chat_platforms.h"
#include "chat/message_html.h"
#include "chat/rows/long_words.h"
#include "chat/saved_destinations.h"
#include "chat/sounds/chat_sound_player.h"
#include "theme/theme_manager.h"

namespace tandra::chat {

namespace {

// A list the user scrolled away from keeps showing the row they read.
struct Anchor {
    QListView* list = nullptr;
    qint64 eid = -1;
    int top = 0;
};

Anchor anchorOf(QListView* list, const BottomFollow* follow) {
    Anchor anchor;
    if (follow->following()) {
        return anchor;
    }
    const QModelIndex index = list->indexAt(QPoint(0, 0));
    if (index.isValid()) {
        anchor.list = list;
        anchor.eid = eventId(index.data(ChatModel::EventRole).toJsonObject());
        anchor.top = list->visualRect(index).top();
    }
    return anchor;
}

void restore(const Anchor& anchor, const ChatModel* model) {
    if (anchor.list == nullptr) {
        return;
    }
    const int row = model->rowOf(anchor.eid);
    if (row < 0) {
        return;
    }
    const auto* proxy = qobject_cast<const QAbstractProxyModel*>(anchor.list->model());
    const QModelIndex index = proxy->mapFromSource(model->index(row));
    if (!index.isValid()) {
        return;
    }
    anchor.list->doItemsLayout();
    const int moved = anchor.list->visualRect(index).top() - anchor.top;
    QScrollBar* bar = anchor.list->verticalScrollBar();
    bar->setValue(bar->value() + moved);
}

}  // namespace

void ChatDock::poll() {
    if (!pollStarted_) {
        pollStarted_ = true;
        if (entries_.startServiceChat != nullptr) {
            const QByteArray api = qgetenv("TANDRA_API");
            entries_.startServiceChat(api.isEmpty() ? nullptr : api.constData());
        }
        startPlatformChats();
        reloadChat();
        return;
    }
    if (entries_.imageGeneration != nullptr) {
        const quint64 generation = entries_.imageGeneration();
        if (generation != imageGeneration_) {
            imageGeneration_ = generation;
            delegate_->clearCache();
            chatView_->doItemsLayout();
            activityView_->doItemsLayout();
            if (!featuredMessage_.isEmpty()) {
                showFeatured(featuredMessage_);
            }
        }
    }
    if (!animTimer_->isActive() && delegate_->animated()) {
        animTimer_->start();
    }
    const QJsonObject answer = entries_.readJson(entries_.changes(seq_));
    if (answer.value(QStringLiteral("reset")).toBool()) {
        reloadChat();
        return;
    }
    const QJsonArray deltas = answer.value(QStringLiteral("deltas")).toArray();
    if (deltas.isEmpty()) {
        return;
    }
    seq_ = qint64(answer.value(QStringLiteral("seq")).toDouble(double(seq_)));
    applyDeltas(deltas);
}

void ChatDock::startPlatformChats() {
    applyEmoteProviders();
    const QJsonArray saved = savedDestinations();
    for (const QJsonValue& value : saved) {
        const QJsonObject destination = value.toObject();
        const QString platform = jsonText(destination, QStringLiteral("platform"));
        const QByteArray id = jsonText(destination, QStringLiteral("id")).toUtf8();
        if (platform.isEmpty() || id.isEmpty() || jsonText(destination, QStringLiteral("name")).isEmpty()) {
            continue;
        }
        const QByteArray settings = QJsonDocument(destination).toJson(QJsonDocument::Compact);
        if (platform == QLatin1String("owncast")) {
            const QByteArray web = jsonText(destination, QStringLiteral("web")).toUtf8();
            if (!web.isEmpty() && entries_.connectOwncast != nullptr) {
                entries_.takeText(entries_.connectOwncast(id.constData(), web.constData(),
                                                          settings.constData()));
            }
            continue;
        }
        if (!destination.value(QStringLiteral("chat")).toBool()) {
            continue;
        }
        char* (*connect)(const char*, const char*) =
            platform == QLatin1String("twitch")    ? entries_.connectTwitch
            : platform == QLatin1String("kick")    ? entries_.connectKick
            : platform == QLatin1String("youtube") ? entries_.connectYoutube
            : platform == QLatin1String("rumble")  ? entries_.connectRumble
                                                   : nullptr;
        if (connect != nullptr) {
            entries_.takeText(connect(id.constData(), settings.constData()));
        }
    }
}

void ChatDock::applyDeltas(const QJsonArray& deltas) {
    const Anchor chatAnchor = anchorOf(chatView_, chatFollow_);
    const Anchor activityAnchor = anchorOf(activityView_, activityFollow_);
    bool rows = false;
    for (const QJsonValue& value : deltas) {
        const QJsonObject delta = value.toObject();
        const QString t = jsonText(delta, QStringLiteral("t"));
        if (t == QLatin1String("row")) {
            const QJsonObject row = delta.value(QStringLiteral("row")).toObject();
            model_->addRow(row);
            rows = true;
            playSoundFor(row);
        } else if (t == QLatin1String("deleted")) {
            model_->markDeleted(delta.value(QStringLiteral("eids")).toArray(),
                                jsonText(delta, QStringLiteral("by")));
        } else if (t == QLatin1String("edited")) {
            model_->editMessage(qint64(delta.value(QStringLiteral("eid")).toDouble()),
                                jsonText(delta, QStringLiteral("text")),
                                delta.value(QStringLiteral("parts")).toArray());
        } else if (t == QLatin1String("cleared")) {
            model_->clearChannel(jsonText(delta, QStringLiteral("platform")),
                                 jsonText(delta, QStringLiteral("channel")),
                                 qint64(delta.value(QStringLiteral("through")).toDouble()));
        } else if (t == QLatin1String("connection")) {
            QJsonObject record = delta;
            record.remove(QStringLiteral("t"));
            applyConnections(QJsonArray{record});
        } else if (t == QLatin1String("replaced")) {
            model_->replaceRow(delta.value(QStringLiteral("row")).toObject());
        } else if (t == QLatin1String("featured")) {
            showFeatured(delta.value(QStringLiteral("row")).toObject());
        } else if (t == QLatin1String("pinned")) {
            showPinned(jsonText(delta, QStringLiteral("platform")),
                       delta.value(QStringLiteral("pinned")).toObject());
        }
    }
    if (!rows) {
        return;
    }
    restore(chatAnchor, model_);
    restore(activityAnchor, model_);
    if (chatFollow_->following()) {
        chatView_->scrollToBottom();
    } else {
        newMessagesButton_->adjustSize();
        newMessagesButton_->move((chatView_->width() - newMessagesButton_->width()) / 2,
                                 chatView_->height() - newMessagesButton_->height() - 10);
        newMessagesButton_->show();
        newMessagesButton_->raise();
    }
    if (activityFollow_->following()) {
        activityView_->scrollToBottom();
    }
}

void ChatDock::playSoundFor(const QJsonObject& row) {
    const std::optional<ChatSoundRow> chosen =
        soundRules_.decide(row, QDateTime::currentMSecsSinceEpoch());
    if (!chosen || soundPlayer_ == nullptr) {
        return;
    }
    const int index = int(*chosen);
    soundPlayer_->playRule(soundRules_.rows[size_t(index)], defaultChatSound(index),
                           soundRules_.volume);
}

void ChatDock::reloadChat() {
    const QJsonObject snapshot = entries_.readJson(entries_.snapshot());
    QList<QJsonObject> kept;
    for (const QJsonValue& value : snapshot.value(QStringLiteral("rows")).toArray()) {
        const QJsonObject row = value.toObject();
        if (!row.value(QStringLiteral("flags")).toObject().value(QStringLiteral("replay")).toBool()) {
            kept.append(row);
            // Old messages never sound, and their authors are no longer new.
            soundRules_.observe(row);
        }
    }
    model_->applyClearPoints(snapshot.value(QStringLiteral("cleared")).toArray());
    model_->resetRows(kept);
    seq_ = qint64(snapshot.value(QStringLiteral("seq")).toDouble(0));
    const QJsonArray records = snapshot.value(QStringLiteral("connections")).toArray();
    if (!records.isEmpty()) {
        applyConnections(records);
    }
    const QJsonObject pinned = snapshot.value(QStringLiteral("pinned")).toObject();
    if (pinned.isEmpty()) {
        showPinned(QString(), QJsonObject());
    } else {
        const QString first = pinned.keys().first();
        showPinned(first, pinned.value(first).toObject());
    }
    showFeatured(snapshot.value(QStringLiteral("featured")).toObject());
    chatFollow_->jumpToBottom();
    activityFollow_->jumpToBottom();
}

void ChatDock::applyConnections(const QJsonArray& records) {
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        const QString platform = jsonText(record, QStringLiteral("platform"));
        if (platform.isEmpty()) {
            continue;
        }
        connections_.insert(platform, record.value(QStringLiteral("state")).toObject());
        const QString account = jsonText(record, QStringLiteral("account"));
        if (!account.isEmpty()) {
            accounts_.insert(platform, account);
        }
    }
    soundRules_.setAccounts(accounts_);
    QStringList tabbed;
    for (int i = 1; i < targetTabs_->count(); ++i) {
        tabbed.append(targetTabs_->tabData(i).toString());
    }
    const QStringList known = inPlatformOrder(connections_.keys());
    for (const QString& key : known) {
        if (!tabbed.contains(key)) {
            const int at = targetTabs_->addTab(platformIcon(key), platformName(key));
            targetTabs_->setTabData(at, key);
        }
    }
    targetTabs_->setVisible(targetTabs_->count() > 2);
    const bool several = connections_.size() > 1;
    if (several != showPlatforms_) {
        showPlatforms_ = several;
        delegate_->setShowPlatforms(several);
        chatView_->doItemsLayout();
        activityView_->doItemsLayout();
    }
    updateSendChips();
    QStringList lines;
    for (const QString& key : known) {
        const QJsonObject state = connections_.value(key);
        const QString t = jsonText(state, QStringLiteral("t"));
        const QString colour = ThemeManager::instance()
                                   .color(t == QLatin1String("live")      ? QStringLiteral("color.success")
                                          : t == QLatin1String("stopped") ? QStringLiteral("color.text.tertiary")
                                                                          : QStringLiteral("color.warning"))
                                   .name();
        QString words;
        if (t == QLatin1String("live")) {
            const QString account = accounts_.value(key);
            words = account.isEmpty() ? tr("Connected") : tr("Connected as %1").arg(account);
        } else if (t == QLatin1String("connecting")) {
            words = tr("Connecting…");
        } else {
            words = jsonText(state, QStringLiteral("why"));
        }
        lines.append(QStringLiteral("<span style='color:%1'>●</span>&nbsp;%2&nbsp;·&nbsp;%3")
                         .arg(colour, platformName(key).toHtmlEscaped(),
                              words.toHtmlEscaped()));
    }
    setStatus(lines.isEmpty() ? tr("Connecting…") : lines.join(QStringLiteral("<br>")));
}

void ChatDock::showPinned(const QString& platform, const QJsonObject& pinned) {
    pinnedPlatform_ = platform;
    if (pinned.isEmpty()) {
        pinnedBar_->hide();
        return;
    }
    const QString by = jsonText(pinned, QStringLiteral("pinned_by"));
    const QJsonValue author = pinned.value(QStringLiteral("author"));
    const QString name = author.isString() ? author.toString() : displayName(pinned);
    pinnedLabel_->setText(
        QStringLiteral("<span style='color:%1'>%2</span><br><b>%3</b>: %4")
            .arg(ThemeManager::instance().color(QStringLiteral("color.text.secondary")).name(),
                 by.isEmpty() ? tr("Pinned") : tr("Pinned by %1").arg(by.toHtmlEscaped()),
                 name.toHtmlEscaped(), wrappingHtml(jsonText(pinned, QStringLiteral("text")))));
    pinnedBar_->show();
}

void ChatDock::showFeatured(const QJsonObject& message) {
    featuredMessage_ = message;
    if (message.isEmpty()) {
        featuredBar_->hide();
        return;
    }
    QStringList keys;
    HtmlPictures pictures;
    pictures.baseHeight = int(std::lround(delegate_->fontPx() * 1.6));
    featuredText_->document()->setDocumentMargin(0);
    featuredText_->setHtml(
        QStringLiteral("<span style='color:%1'>%2</span><br><b>%3</b>: %4")
            .arg(ThemeManager::instance().color(QStringLiteral("color.text.secondary")).name(),
                 tr("On stream now"), displayName(message).toHtmlEscaped(),
                 messageHtml(message, pictures, keys)));
    featuredBar_->show();
    QTimer::singleShot(0, featuredText_, [browser = featuredText_] {
        browser->document()->setTextWidth(browser->viewport()->width());
        browser->setFixedHeight(int(std::lround(browser->document()->size().height())) + 2);
    });
}

}  // namespace tandra::chat
