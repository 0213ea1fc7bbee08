// The menu of one message: reply, copy, show or replay it on stream, settle a redemption, pin,
// and the moderation of its author. Every core request of the menu runs off the GUI thread.

#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QListView>
#include <QMenu>
#include <QMessageBox>

#include "chat/author_card.h"
#include "chat/chat_dock.h"
#include "chat/chat_events.h"
#include "chat/chat_model.h"
#include "core/core_jobs.h"
#include "theme/theme_manager.h"

namespace tandra::chat {

namespace {

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QIcon icon(const char* name) {
    return ThemeManager::instance().icon(QString::fromLatin1(name));
}

}  // namespace

void ChatDock::contextMenu(QListView* list, const QPoint& pos) {
    const QModelIndex index = list->indexAt(pos);
    if (!index.isValid()) {
        return;
    }
    QMenu* menu = buildMessageMenu(index.data(ChatModel::EventRole).toJsonObject(), this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(list->viewport()->mapToGlobal(pos));
}

QMenu* ChatDock::buildMessageMenu(const QJsonObject& message, QWidget* parent) {
    auto* menu = new QMenu(parent);
    const bool event = isEventMessage(message);
    const bool deleted = isDeleted(message);
    const QString kind = messageKind(message);
    const QString platform = jsonText(message, QStringLiteral("platform"));
    const QString nativeId = jsonText(message, QStringLiteral("native_id"));
    const QJsonObject author = message.value(QStringLiteral("author")).toObject();
    const QJsonObject meta = message.value(QStringLiteral("meta")).toObject();
    const QString login = jsonText(author, QStringLiteral("login"));
    const QString name = displayName(message);
    const bool sample = meta.value(QStringLiteral("sample")).toBool();

    if (!event && !author.isEmpty() && !nativeId.isEmpty() && platform != QLatin1String("rumble")) {
        menu->addAction(icon("reply"), tr("Reply"), this, [this, message] { startReply(message); });
    }
    const QString text = jsonText(message, QStringLiteral("text"));
    menu->addAction(tr("Copy text"), this,
                    [text] { QApplication::clipboard()->setText(text, QClipboard::Clipboard); });
    if (!event && !deleted && kind != QLatin1String("system")) {
        menu->addAction(icon("sparkles"), tr("Show on stream"), this, [this, message] {
            if (entries_.showOnStream == nullptr) {
                return;
            }
            const ChatCoreEntries core = entries_;
            const QByteArray json = compact(message);
            offThread(this, nullptr, [core, json] {
                core.takeText(core.showOnStream(json.constData()));
                return QJsonObject();
            }, [](const QJsonObject&) {});
        });
    }
    if (event && kind != QLatin1String("card") && !deleted) {
        const qint64 eid = eventId(message);
        menu->addAction(icon("rotate-cw"), tr("Replay on stream"), this, [this, eid] {
            if (entries_.replayAlert == nullptr) {
                showCoreText(tr("That alert is too old to replay."));
                return;
            }
            auto* replay = entries_.replayAlert;
            offThread(this, nullptr,
                      [replay, eid] { return QJsonObject{{"found", replay(eid) != 0}}; },
                      [this](const QJsonObject& answer) {
                          if (!answer.value(QStringLiteral("found")).toBool()) {
                              showCoreText(tr("That alert is too old to replay."));
                          }
                      });
        });
    }
    if (!event && !jsonText(author, QStringLiteral("id")).isEmpty() && !sample) {
        menu->addAction(icon("circle-user"), tr("About %1").arg(name), this,
                        [this, message] { openAuthorCard(this, message); });
    }
    const bool redemption = kind == QLatin1String("redemption") &&
                            platform == QLatin1String("orbisk") && !sample && !nativeId.isEmpty() &&
                            jsonText(meta, QStringLiteral("status")) == QLatin1String("unfulfilled");
    if (redemption) {
        const QString display = jsonText(author, QStringLiteral("display"));
        QString cost = jsonText(message.value(QStringLiteral("amount")).toObject(),
                                QStringLiteral("display"));
        if (cost.isEmpty()) {
            cost = tr("the points");
        }
        menu->addAction(icon("check"),
                        tr("Approve %1's %2").arg(display, jsonText(message, QStringLiteral("title"))),
                        this, [this, nativeId] {
                            settleRedemption(QStringLiteral("fulfill"), nativeId, tr("Approved"));
                        });
        menu->addAction(tr("Refund %1 to %2").arg(cost, display), this, [this, nativeId] {
            settleRedemption(QStringLiteral("refund"), nativeId, tr("Refunded"));
        });
    }
    const bool moderation = !event && !sample && !login.isEmpty() &&
                            !message.value(QStringLiteral("flags")).toObject().value(QStringLiteral("own")).toBool() &&
                            platform != QLatin1String("rumble") &&
                            !author.value(QStringLiteral("roles")).toObject().value(QStringLiteral("broadcaster")).toBool();
    if (!moderation) {
        return menu;
    }
    menu->addSeparator();
    if (!deleted && !nativeId.isEmpty()) {
        menu->addAction(tr("Pin message"), this, [this, platform, message] {
            if (entries_.pin == nullptr) {
                showCoreText(tr("Pinning isn't available in this core yet."));
                return;
            }
            const ChatCoreEntries core = entries_;
            const QByteArray key = platform.toUtf8();
            const QByteArray json = compact(message);
            offThread(this, nullptr,
                      [core, key, json] {
                          return QJsonObject{
                              {"text", core.takeText(core.pin(key.constData(), json.constData()))}};
                      },
                      [this](const QJsonObject& answer) {
                          showCoreText(jsonText(answer, QStringLiteral("text")));
                      });
        });
        menu->addAction(icon("trash-2"), tr("Delete message"), this, [this, platform, nativeId] {
            moderate(platform, QStringLiteral("delete"), QJsonObject{{"native_id", nativeId}});
        });
    }
    QMenu* timeout = menu->addMenu(tr("Time out %1").arg(name));
    const std::pair<QString, int> durations[] = {{tr("1 minute"), 60},
                                                 {tr("10 minutes"), 600},
                                                 {tr("1 hour"), 3600},
                                                 {tr("24 hours"), 86400},
                                                 {tr("1 week"), 604800}};
    for (const auto& [label, seconds] : durations) {
        timeout->addAction(label, this, [this, platform, login, seconds = seconds] {
            moderate(platform, QStringLiteral("timeout"),
                     QJsonObject{{"login", login}, {"seconds", seconds}});
        });
    }
    menu->addAction(tr("Ban %1…").arg(name), this,
                    [this, platform, login, name] { confirmBan(platform, login, name); });
    menu->addAction(tr("Unban %1").arg(name), this, [this, platform, login] {
        moderate(platform, QStringLiteral("unban"), QJsonObject{{"login", login}});
    });
    return menu;
}

void ChatDock::confirmBan(const QString& platform, const QString& login, const QString& name) {
    QMessageBox question(QMessageBox::Question, tr("Ban %1").arg(name),
                         tr("Ban %1 from your chat? You can unban them later.").arg(name),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setDefaultButton(QMessageBox::NoButton);
    if (question.exec() == QMessageBox::Yes) {
        moderate(platform, QStringLiteral("ban"), QJsonObject{{"login", login}});
    }
}

void ChatDock::moderate(const QString& platform, const QString& action,
                        const QJsonObject& arguments) {
    if (entries_.moderate == nullptr) {
        showCoreText(tr("Moderation isn't available in this core yet."));
        return;
    }
    const ChatCoreEntries core = entries_;
    const QByteArray key = platform.toUtf8();
    const QByteArray what = action.toUtf8();
    const QByteArray json = compact(arguments);
    // A platform's answer can take seconds; the GUI keeps running and shows it when it comes.
    offThread(this, nullptr,
              [core, key, what, json] {
                  return QJsonObject{{"text", core.takeText(core.moderate(
                                                  key.constData(), what.constData(),
                                                  json.constData()))}};
              },
              [this](const QJsonObject& answer) {
                  showCoreText(jsonText(answer, QStringLiteral("text")));
              });
}

void ChatDock::settleRedemption(const QString& action, const QString& redemptionId,
                                const QString& doneText) {
    const ChatCoreEntries core = entries_;
    offThread(this, nullptr,
              [core, action, redemptionId] { return serviceRequest(core, action, redemptionId); },
              [this, doneText](const QJsonObject& answer) {
                  if (answer.contains(QStringLiteral("error"))) {
                      showCoreText(answer.value(QStringLiteral("error")).toVariant().toString());
                  } else {
                      showCoreText(doneText);
                  }
              });
}

}  // namespace tandra::chat
