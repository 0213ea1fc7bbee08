#include "chat/raids/raid_call.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QDebug>

#include <pthread.h>

#include <atomic>
#include <memory>
#include <thread>

namespace tandra::chat {
namespace {

// What the waiting caller, the worker thread and the posted answer share.
struct RecentShared {
    std::atomic<bool> done{false};
    QJsonObject answer;
};

}  // namespace

bool canRaid(const ChatCoreEntries& core) {
    return core.raidRequest != nullptr && core.freeString != nullptr;
}

QJsonObject raidCall(const ChatCoreEntries& core, const QString& op, const QJsonObject& request) {
    if (!canRaid(core)) {
        return {{"error", QCoreApplication::translate("tandra::RaidDialog", "This version of Tandra can't raid yet.")}};
    }
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    char* answer = core.raidRequest(op.toUtf8().constData(), text.constData());
    const QByteArray copy = answer != nullptr ? QByteArray(answer) : QByteArray();
    if (answer != nullptr) {
        core.freeString(answer);
    }
    const QJsonDocument document = QJsonDocument::fromJson(copy);
    if (document.isArray()) {
        return {{"list", document.array()}};
    }
    return document.object();
}

QStringList raidProviders(const ChatCoreEntries& core, const QStringList& platforms) {
    QStringList found;
    for (const QJsonValue& provider : raidCall(core, QStringLiteral("providers"), {}).value(QStringLiteral("list")).toArray()) {
        const QString id = provider[QStringLiteral("id")].toString();
        if (platforms.contains(id) && !found.contains(id)) {
            found.append(id);
        }
    }
    return found;
}

QString alreadyRaided(const ChatCoreEntries& core, const QStringList& platforms, int timeoutMs) {
    if (platforms.isEmpty()) {
        return {};
    }
    auto shared = std::make_shared<RecentShared>();
    const QJsonObject request{{"platforms", QJsonArray::fromStringList(platforms)}, {"timeout_ms", timeoutMs}};
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    // Left to end by itself: it owns copies of what it uses, the core bounds the question by
    // "timeout_ms", and its answer is looked at only on the GUI thread, where `waiting` is checked.
    std::thread([core, request, shared, waiting] {
        pthread_setname_np(pthread_self(), "tandra-raid-ask");
        const QJsonObject answer = raidCall(core, QStringLiteral("recent"), request);
        if (QCoreApplication* app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(app, [shared, answer, waiting] {
                shared->answer = answer;
                shared->done.exchange(true);
                if (waiting) {
                    waiting->quit();
                }
            }, Qt::QueuedConnection);
        }
    }).detach();
    QTimer::singleShot(timeoutMs + 1000, &loop, &QEventLoop::quit);
    if (!shared->done.load()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!shared->done.load()) {
        qInfo("tandra: raid: no word on an earlier raid in time; End stream offers the Raid step as usual");
        return {};
    }
    const QJsonObject recent = shared->answer.value(QStringLiteral("recent")).toObject();
    QString name = recent.value(QStringLiteral("display_name")).toString();
    if (name.isEmpty()) {
        name = recent.value(QStringLiteral("login")).toString();
    }
    if (!name.isEmpty()) {
        qInfo("tandra: raid: End stream: already raided %s, so no Raid step (%s, %llds ago)", qUtf8Printable(name),
              qUtf8Printable(recent.value(QStringLiteral("source")).toString()),
              static_cast<long long>(recent.value(QStringLiteral("seconds_ago")).toInteger()));
    }
    return name;
}

}  // namespace tandra::chat
