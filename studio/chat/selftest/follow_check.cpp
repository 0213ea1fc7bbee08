// The follow check: a real chat dock fed sample chat in eight scenarios, each judged on whether the
// list still shows its newest row (or, while the user reads older rows, keeps their place).

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QWheelEvent>

#include <functional>
#include <memory>

#include "chat/chat_dock.h"
#include "chat/chat_model.h"
#include "chat/selftest/chat_self_test.h"
#include "chat/selftest/self_check_support.h"
#include "core/core_client.h"

namespace tandra::chat {
namespace {

using selfcheck::pumpFor;

const QString kLongText = QStringLiteral(
    "this is one of those long messages that wraps over several lines in a narrow chat panel, with a "
    "link-ish thing and some more words after it so it goes on and on for a while");
const QStringList kFollowPlatforms{QStringLiteral("twitch"), QStringLiteral("kick"), QStringLiteral("orbisk")};

class FollowRun {
  public:
    FollowRun(const QString& folder, const ChatCoreEntries& core) : folder_(folder), core_(core) {}

    QJsonObject run();

  private:
    QJsonObject scrollState() const {
        return {{"value", list_->verticalScrollBar()->value()},
                {"maximum", list_->verticalScrollBar()->maximum()},
                {"pill", pill_->isVisible()}};
    }
    bool atBottom() const { return list_->verticalScrollBar()->value() >= list_->verticalScrollBar()->maximum() - 4; }
    bool following() const { return atBottom() && !pill_->isVisible(); }

    QString picture(QSize size, const QColor& colour) {
        const QString path = QDir(folder_).filePath(QStringLiteral("picture-%1.png").arg(++pictures_));
        return selfcheck::writeFlatPicture(core_, path, size, colour);
    }
    int decoded(const QStringList& addresses) const {
        int count = 0;
        for (const QString& address : addresses) {
            int32_t w = 0;
            int32_t h = 0;
            int32_t animated = 0;
            count += core_.imageInfo != nullptr &&
                     core_.imageInfo(address.toUtf8().constData(), &w, &h, &animated) != 0;
        }
        return count;
    }
    // A core that cannot tell whether a picture decoded has nothing to wait for.
    void waitForPictures(const QStringList& addresses) {
        if (core_.imageInfo == nullptr) {
            return;
        }
        QElapsedTimer clock;
        clock.start();
        while (decoded(addresses) < addresses.size() && clock.elapsed() < 15000) {
            pumpFor(20);
        }
    }

    QByteArray line(const QString& platform, const QString& text, const QStringList& emotes = {},
                    const QString& kind = QStringLiteral("message")) {
        QJsonObject event = sample_;
        const int n = ++lines_;
        event.insert("eid", 0);
        event.insert("platform", platform);
        event.insert("channel", "check");
        event.insert("native_id", QStringLiteral("follow-%1").arg(n));
        event.insert("ts", QDateTime::currentMSecsSinceEpoch());
        event.insert("kind", kind);
        QJsonObject author = sample_.value("author").toObject();
        author.insert("login", QStringLiteral("viewer%1").arg(n % 7));
        author.insert("display", QStringLiteral("Viewer%1").arg(n % 7));
        const QString badge = platformPictures_.value(platform);
        author.insert("badges", QJsonArray{QJsonObject{{"id", "sub"}, {"label", "Subscriber"}, {"image", badge}},
                                           QJsonObject{{"id", "vip"}, {"label", "VIP"}, {"image", badge}}});
        event.insert("author", author);
        QJsonArray parts{QJsonObject{{"t", "text"}, {"text", text}}};
        for (const QString& emote : emotes) {
            parts.append(QJsonObject{{"t", "text"}, {"text", " "}});
            parts.append(QJsonObject{{"t", "emote"}, {"code", "wideEmote"}, {"url", emote}, {"animated", false}});
        }
        event.insert("parts", parts);
        event.insert("text", text);
        return QJsonDocument(event).toJson(QJsonDocument::Compact) + '\n';
    }
    void injectAndWait(const QList<QByteArray>& batch) {
        const int before = model_->rowCount();
        QByteArray text;
        for (const QByteArray& one : batch) {
            text += one;
        }
        if (core_.inject != nullptr) {
            core_.inject(text.constData());
        }
        QElapsedTimer clock;
        clock.start();
        while (model_->rowCount() < before + batch.size() && clock.elapsed() < 5000) {
            pumpFor(10);
        }
        pumpFor(120);
    }
    void backToBottom() {
        if (pill_->isVisible()) {
            pill_->click();
        }
        pumpFor(150);
    }
    void wheel(int notches) {
        const QPointF centre = QRectF(list_->viewport()->rect()).center();
        for (int i = 0; i < std::abs(notches); ++i) {
            QWheelEvent event(centre, list_->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, notches > 0 ? 120 : -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(list_->viewport(), &event);
            pumpFor(20);
        }
        pumpFor(120);
    }
    QString rowUnderTop() const {
        return list_->indexAt(QPoint(1, 1)).data(ChatModel::EventRole).toJsonObject().value("native_id").toString();
    }
    // Scenarios 2 to 5: the list stayed at the bottom through the change, and follows the next row.
    QJsonObject judgeStayed(const QString& name, const QString& key, const QString& platform, const QString& text,
                            QJsonObject details = {}) {
        const QJsonObject state = scrollState();
        const bool stayed = atBottom();
        injectAndWait({line(platform, text)});
        details.insert("name", name);
        details.insert(key, state);
        details.insert("ok", stayed && following());
        details.insert("end", scrollState());
        return details;
    }

    QString folder_;
    ChatCoreEntries core_;
    QJsonObject sample_;
    QHash<QString, QString> platformPictures_;
    int lines_ = 0;
    int pictures_ = 0;
    QListView* list_ = nullptr;
    QPushButton* pill_ = nullptr;
    ChatModel* model_ = nullptr;
};

QJsonObject FollowRun::run() {
    QDir().mkpath(folder_);
    platformPictures_.insert("twitch", picture({72, 72}, QColor(145, 70, 255)));
    platformPictures_.insert("kick", picture({72, 72}, QColor(83, 252, 24)));
    platformPictures_.insert("orbisk", picture({72, 72}, QColor(212, 175, 55)));
    waitForPictures(platformPictures_.values());
    if (core_.sampleEvent != nullptr) {
        sample_ = core_.readJson(core_.sampleEvent("message", 0));
    }

    auto client = std::make_unique<CoreClient>();
    auto dock = std::make_unique<ChatDock>(*client, core_);
    dock->setWindowTitle(QStringLiteral("Chat"));
    dock->resize(380, 560);
    dock->show();
    pumpFor(400);
    for (QPushButton* button : dock->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("↓ New messages")) {
            pill_ = button;
        }
    }
    list_ = pill_ ? qobject_cast<QListView*>(pill_->parentWidget()) : nullptr;
    if (list_ == nullptr) {
        return {{"ok", false}, {"failures", QJsonArray{"no chat view"}}};
    }
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(list_->model());
    model_ = proxy ? qobject_cast<ChatModel*>(proxy->sourceModel()) : nullptr;
    if (model_ == nullptr) {
        return {{"ok", false}, {"failures", QJsonArray{"no chat model"}}};
    }

    QJsonArray scenarios;
    // 1. New rows only.
    {
        QJsonArray misses;
        for (int b = 0; b < 30; ++b) {
            QList<QByteArray> batch;
            for (int i = 0; i < 5; ++i) {
                const QString platform = kFollowPlatforms.at((i + 5 * b) % 3);
                if (i == 4) {
                    batch.append(line(platform, QStringLiteral("!uptime: live for 2 hours"), {}, QStringLiteral("bot")));
                } else {
                    batch.append(line(platform, i % 2 == 1 ? kLongText : QStringLiteral("gg")));
                }
            }
            injectAndWait(batch);
            if (!following()) {
                misses.append(QJsonObject{{"batch", b}, {"state", scrollState()}});
            }
        }
        scenarios.append(QJsonObject{{"name", "new rows only"}, {"ok", misses.isEmpty()}, {"end", scrollState()},
                                     {"misses", misses}});
        backToBottom();
    }
    // 2. Pictures arrive after their rows.
    {
        QList<QByteArray> batch;
        QStringList all;
        for (int n = 0; n < 6; ++n) {
            const int c = 40 * n;
            const QStringList three{picture({448, 112}, QColor(c, 120, 200)), picture({448, 112}, QColor(200, c, 120)),
                                    picture({448, 112}, QColor(120, 200, c))};
            all += three;
            batch.append(line(kFollowPlatforms.at(n % 3), QStringLiteral("look at these"), three));
        }
        injectAndWait(batch);
        QJsonObject before = scrollState();
        before.insert("pictures_here", decoded(all));
        waitForPictures(all);
        pumpFor(400);
        scenarios.append(judgeStayed("pictures arrive after their rows", "pictures_in", "twitch",
                                     QStringLiteral("after the pictures"), {{"before", before}}));
        backToBottom();
    }
    // 3. A row grows after it came in.
    {
        if (model_->rowCount() > 0) {
            const qint64 eid = model_->rowAt(model_->rowCount() - 1).value("eid").toInteger();
            const QString grown = kLongText + QLatin1Char(' ') + kLongText;
            model_->editMessage(eid, grown, QJsonArray{QJsonObject{{"t", "text"}, {"text", grown}}});
        }
        pumpFor(400);
        scenarios.append(judgeStayed("a row grows after it came in", "edited", "kick", QStringLiteral("after the edit")));
        backToBottom();
    }
    // 4. Bars appear above the chat.
    {
        const int viewportBefore = list_->viewport()->height();
        QByteArray records;
        for (const QString& platform : kFollowPlatforms) {
            records += QJsonDocument(QJsonObject{{"connection", QJsonObject{{"platform", platform},
                                                                            {"state", QJsonObject{{"t", "live"}}}}}})
                           .toJson(QJsonDocument::Compact) +
                       '\n';
        }
        records += QJsonDocument(QJsonObject{{"pin", QJsonObject{{"native_id", "pinned-1"},
                                                                 {"author", "Viewer1"},
                                                                 {"text", kLongText},
                                                                 {"pinned_by", "a moderator"},
                                                                 {"expires_at", 0}}}})
                       .toJson(QJsonDocument::Compact) +
                   '\n';
        if (core_.inject != nullptr) {
            core_.inject(records.constData());
        }
        pumpFor(600);
        scenarios.append(judgeStayed("bars appear above the chat", "bars_in", "orbisk", QStringLiteral("after the bars"),
                                     {{"viewport_before", viewportBefore},
                                      {"viewport_after", list_->viewport()->height()}}));
        backToBottom();
    }
    // 5. The panel gets narrower.
    {
        dock->resize(dock->width() - 100, dock->height());
        pumpFor(500);
        scenarios.append(judgeStayed("the panel gets narrower", "resized", "twitch", QStringLiteral("after the resize")));
        backToBottom();
    }
    // 6. A reader who scrolled up keeps their place.
    {
        wheel(4);
        const int scrolledTo = list_->verticalScrollBar()->value();
        const QString reading = rowUnderTop();
        const QString late = picture({448, 112}, QColor(10, 10, 250));
        QList<QByteArray> batch;
        for (int n = 0; n < 8; ++n) {
            batch.append(n == 3 ? line(kFollowPlatforms.at(n % 3), QStringLiteral("late picture"), {late})
                                : line(kFollowPlatforms.at(n % 3), kLongText));
        }
        injectAndWait(batch);
        waitForPictures({late});
        pumpFor(400);
        const QString stillReading = rowUnderTop();
        QScrollBar* bar = list_->verticalScrollBar();
        const bool kept = scrolledTo < bar->maximum() - 4 && bar->value() == scrolledTo && stillReading == reading &&
                          pill_->isVisible();
        scenarios.append(QJsonObject{{"name", "a reader who scrolled up keeps their place"},
                                     {"ok", kept},
                                     {"end", scrollState()},
                                     {"scrolled_to", scrolledTo},
                                     {"reading", reading},
                                     {"still_reading", stillReading}});
    }
    // 7. Scrolled back down, it follows again.
    {
        wheel(-40);
        const bool followedAfterWheel = following();
        const QString back = picture({448, 112}, QColor(250, 10, 10));
        injectAndWait({line("kick", QStringLiteral("welcome back"), {back, back})});
        waitForPictures({back});
        pumpFor(400);
        injectAndWait({line("orbisk", QStringLiteral("and one more"))});
        scenarios.append(QJsonObject{{"name", "scrolled back down, it follows again"},
                                     {"ok", followedAfterWheel && following()},
                                     {"end", scrollState()}});
    }
    // 8. The pill brings it back to following.
    {
        list_->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
        pumpFor(100);
        injectAndWait({line("twitch", QStringLiteral("while scrolled up"))});
        const bool pillWhileUp = pill_->isVisible() && !atBottom();
        pill_->click();
        pumpFor(150);
        const QString green = picture({448, 112}, QColor(10, 250, 10));
        injectAndWait({line("kick", kLongText, {green})});
        waitForPictures({green});
        pumpFor(400);
        injectAndWait({line("orbisk", QStringLiteral("after the pill"))});
        scenarios.append(QJsonObject{{"name", "the pill brings it back to following"},
                                     {"ok", pillWhileUp && following()},
                                     {"end", scrollState()},
                                     {"pill_shown_while_up", pillWhileUp}});
    }

    bool ok = true;
    for (const QJsonValue& scenario : scenarios) {
        ok = ok && scenario.toObject().value("ok").toBool();
    }
    const int rows = model_->rowCount();
    dock.reset();
    client.reset();
    return {{"ok", ok}, {"scenarios", scenarios}, {"rows", rows}};
}

}  // namespace

QJsonObject chatFollowCheck(const QString& folder, const ChatCoreEntries& core) {
    FollowRun run(folder, core);
    return run.run();
}

}  // namespace tandra::chat
