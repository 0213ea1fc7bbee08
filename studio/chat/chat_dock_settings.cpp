// The "Chat settings" menu: chat modes of the Orbisk channel, text size, the activity split,
// times, backgrounds, emote switches and which events show; each choice is stored and applied at
// once.

#include <QJsonDocument>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QToolButton>

#include "chat/chat_delegate.h"
#include "chat/chat_dock.h"
#include "chat/chat_events.h"
#include "chat/chat_filter.h"
#include "chat/chat_platforms.h"
#include "core/core_jobs.h"

namespace tandra::chat {

namespace {

struct Providers {
    const char* platform;
    QStringList providers;
};

const QList<Providers>& emoteServices() {
    static const QList<Providers> list{{"twitch", {"7tv", "bttv", "ffz"}},
                                       {"kick", {"7tv"}},
                                       {"youtube", {"7tv", "bttv"}}};
    return list;
}

QString providerKey(const QString& platform, const QString& provider) {
    return QStringLiteral("chat/emotes/%1/%2").arg(platform, provider);
}

void addSectionLabel(QMenu* menu, const QString& text) {
    if (!menu->isEmpty()) {
        menu->addSeparator();
    }
    QAction* label = menu->addAction(text.toUpper());
    label->setEnabled(false);
}

QAction* addSwitch(QMenu* menu, const QString& text, const QString& key, bool fallback,
                   std::function<void()> then) {
    QAction* action = menu->addAction(text);
    action->setCheckable(true);
    action->setChecked(QSettings().value(key, fallback).toBool());
    QObject::connect(action, &QAction::toggled, menu, [key, then](bool on) {
        QSettings().setValue(key, on);
        if (then) {
            then();
        }
    });
    return action;
}

}  // namespace

void ChatDock::showSettingsMenu() {
    QMenu* menu = buildSettingsMenu();
    menu->exec(settingsButton_->mapToGlobal(QPoint(0, settingsButton_->height())));
    delete menu;
}

QMenu* ChatDock::buildSettingsMenu() {
    auto* menu = new QMenu(this);
    addChatModes(menu);
    menu->addSeparator();

    QMenu* size = menu->addMenu(tr("Text size"));
    const int px = QSettings().value(QStringLiteral("chat/fontPx"), 13).toInt();
    const std::pair<QString, int> sizes[] = {
        {tr("Small"), 12}, {tr("Medium"), 14}, {tr("Large"), 17}, {tr("Extra large"), 21}};
    for (const auto& [label, value] : sizes) {
        QAction* action = size->addAction(label);
        action->setCheckable(true);
        action->setChecked(value == px);
        connect(action, &QAction::triggered, this, [this, value = value] {
            QSettings().setValue(QStringLiteral("chat/fontPx"), value);
            applyDisplaySettings();
        });
    }
    addSwitch(menu, tr("Split activity feed"), QStringLiteral("chat/split"), false,
              [this] { applyDisplaySettings(); });
    addSwitch(menu, tr("Show times"), QStringLiteral("chat/times"), false, [this] {
        delegate_->clearCache();
        chatView_->doItemsLayout();
        activityView_->doItemsLayout();
    });
    addSwitch(menu, tr("Alternating backgrounds"), QStringLiteral("chat/alternate"), false, [this] {
        delegate_->setAlternate(QSettings().value(QStringLiteral("chat/alternate")).toBool());
        chatView_->viewport()->update();
        activityView_->viewport()->update();
    });

    QMenu* emotes = menu->addMenu(tr("Emotes"));
    addSwitch(emotes, tr("Larger emote-only messages"), QStringLiteral("chat/bigEmoteOnly"), false,
              [this] { applyDisplaySettings(); });
    addSwitch(emotes, tr("Animate emotes in the picker"), QStringLiteral("chat/emoteMotion"), true,
              nullptr);
    for (const Providers& service : emoteServices()) {
        const QString platform = QString::fromLatin1(service.platform);
        addSectionLabel(emotes, platformName(platform));
        for (const QString& provider : service.providers) {
            const QString text = provider == QLatin1String("7tv")    ? tr("7TV emotes")
                                 : provider == QLatin1String("bttv") ? tr("BTTV emotes")
                                                                     : tr("FFZ emotes");
            addSwitch(emotes, text, providerKey(platform, provider), true,
                      [this] { applyEmoteProviders(); });
        }
    }
    menu->addAction(tr("Message sounds…"), this, [this] { openChatSounds(); });

    addSectionLabel(menu, tr("Show events"));
    const std::pair<QString, QString> groups[] = {
        {QStringLiteral("follows"), tr("Follows")},
        {QStringLiteral("subs"), tr("Subscriptions and gifts")},
        {QStringLiteral("support"), tr("Orbisk tips, bits and KICKs")},
        {QStringLiteral("redemptions"), tr("Channel points")},
        {QStringLiteral("raids"), tr("Raids")},
        {QStringLiteral("cards"), tr("Clips, polls and predictions")},
    };
    for (const auto& [group, label] : groups) {
        addSwitch(menu, label, QStringLiteral("chat/show/") + group, true,
                  [this] { applyDisplaySettings(); });
    }
    return menu;
}

void ChatDock::applyDisplaySettings() {
    delegate_->clearCache();
    delegate_->setFontPx(QSettings().value(QStringLiteral("chat/fontPx"), 13).toInt());
    delegate_->setAlternate(QSettings().value(QStringLiteral("chat/alternate"), false).toBool());
    const bool split = QSettings().value(QStringLiteral("chat/split"), false).toBool();
    chatFilter_->setMode(split ? 1 : 0);
    activityFilter_->invalidate();
    updateSplit();
    chatView_->doItemsLayout();
    activityView_->doItemsLayout();
}

void ChatDock::applyEmoteProviders() {
    if (entries_.command == nullptr) {
        return;
    }
    QJsonObject settings;
    for (const Providers& service : emoteServices()) {
        const QString platform = QString::fromLatin1(service.platform);
        QJsonObject switches;
        for (const QString& provider : service.providers) {
            switches.insert(provider,
                            QSettings().value(providerKey(platform, provider), true).toBool());
        }
        settings.insert(platform, switches);
    }
    const QByteArray request =
        QJsonDocument(QJsonObject{{"op", "settings"}, {"settings", settings}})
            .toJson(QJsonDocument::Compact);
    entries_.takeText(entries_.command(request.constData()));
}

void ChatDock::addChatModes(QMenu* menu) {
    QMenu* modes = menu->addMenu(tr("Chat modes"));
    QAction* reading = modes->addAction(tr("Reading…"));
    reading->setEnabled(false);
    const ChatCoreEntries core = entries_;
    QPointer<QMenu> alive(modes);
    const auto change = [this, core](const QJsonObject& patch) {
        const QString text = QString::fromUtf8(QJsonDocument(patch).toJson(QJsonDocument::Compact));
        offThread(this, nullptr,
                  [core, text] { return serviceRequest(core, QStringLiteral("set_chat_modes"), text); },
                  [this](const QJsonObject& answer) {
                      if (answer.contains(QStringLiteral("error"))) {
                          setStatus(tr("Chat modes: %1")
                                        .arg(answer.value(QStringLiteral("error"))
                                                 .toVariant()
                                                 .toString()
                                                 .toHtmlEscaped()));
                      }
                  });
    };
    offThread(this, nullptr,
              [core] { return serviceRequest(core, QStringLiteral("chat_modes"), QString()); },
              [this, alive, reading, change](const QJsonObject& answer) {
                  if (alive == nullptr) {
                      return;
                  }
                  alive->removeAction(reading);
                  reading->deleteLater();
                  if (answer.contains(QStringLiteral("error"))) {
                      alive->addAction(answer.value(QStringLiteral("error")).toVariant().toString())
                          ->setEnabled(false);
                      return;
                  }
                  QMenu* slow = alive->addMenu(tr("Slow mode"));
                  const int seconds = answer.value(QStringLiteral("slowModeSeconds")).toInt(0);
                  const std::pair<QString, int> delays[] = {
                      {tr("Off"), 0},         {tr("3 seconds"), 3}, {tr("10 seconds"), 10},
                      {tr("30 seconds"), 30}, {tr("1 minute"), 60}, {tr("2 minutes"), 120}};
                  for (const auto& [label, delay] : delays) {
                      QAction* entry = slow->addAction(label);
                      entry->setCheckable(true);
                      entry->setChecked(delay == seconds);
                      connect(entry, &QAction::triggered, this, [change, delay = delay] {
                          change(QJsonObject{{"slowMode", delay > 0}, {"slowModeSeconds", delay}});
                      });
                  }
                  const std::pair<QString, const char*> switches[] = {
                      {tr("Followers only"), "followersOnly"},
                      {tr("Subscribers only"), "subscribersOnly"},
                      {tr("Emote only"), "emoteOnly"}};
                  for (const auto& [label, key] : switches) {
                      QAction* entry = alive->addAction(label);
                      entry->setCheckable(true);
                      entry->setChecked(answer.value(QString::fromLatin1(key)).toBool());
                      connect(entry, &QAction::triggered, this, [change, key = key](bool checked) {
                          change(QJsonObject{{QString::fromLatin1(key), checked}});
                      });
                  }
              });
}

}  // namespace tandra::chat
