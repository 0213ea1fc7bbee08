// Changes to single destinations of a running stream: adding more, reconnecting one, and which
// are sending now.

#include "window/live/live_control.h"
#include "window/live/live_control_shared.h"

#include <QDebug>
#include <QSettings>

#include "core/core_client.h"
#include "core/core_jobs.h"
#include "ffi/tandra_core.h"
#include "window/live/destinations.h"
#include "window/live/end_plan.h"

namespace tandra {
using namespace livecontrol;

QStringList LiveControl::sendingKeys() const {
    QStringList keys;
    // The rows leave out what is refused, stopped or stopping; a destination asked to end is gone
    // at once, before the core's status says so.
    for (const endplan::Row& row : endplan::rows(liveStatus(), accountName_)) {
        if (!stoppingIds_.contains(destinations::liveId(row.key))) {
            keys.append(row.key);
        }
    }
    return keys;
}

void LiveControl::startMore(const QJsonArray& records,
                            std::function<void(const QJsonObject&)> completion) {
    TandraRenderer* drawing = renderer();
    if (!drawing) {
        completion(QJsonObject{{"error", tr("Going live needs the GPU preview")}});
        return;
    }
    const bool keepInfo = QSettings().value(QStringLiteral("streamInfo/skipOnGoLive"), false).toBool();
    QJsonArray completed;
    for (const QJsonValue& one : records) {
        QJsonObject made = one.toObject();
        if (keepInfo) {
            made.insert(QStringLiteral("stream_info"), QStringLiteral("keep"));
        }
        completed.append(made);
    }
    qInfo().noquote() << "live: adding" << completed.size() << "destination(s) to the stream";
    TandraCore* handle = core_.handle();
    const QByteArray text = compact(completed);
    offThread(
        this, handle,
        [handle, drawing, text] { return answerOf(core_live_start_more(handle, drawing, text.constData())); },
        [this, completion](const QJsonObject& reply) {
            lastAnswer_ = reply;
            completion(reply);
            refreshLive();
            publishRemoteState();
            emit liveChanged();
        });
}

void LiveControl::reconnectDestination(const QString& key,
                                       std::function<void(const QJsonObject&)> completion) {
    if (!sendingKeys().contains(key)) {
        completion(QJsonObject{{"ok", true}, {"changed", false}});
        return;
    }
    const QByteArray id = destinations::liveId(key).toUtf8();
    TandraCore* handle = core_.handle();
    offThread(
        this, handle, [handle, id] { return answerOf(core_live_reconnect(handle, id.constData())); },
        [this, completion](const QJsonObject& reply) {
            lastAnswer_ = reply;
            completion(reply.contains(QStringLiteral("error")) ? reply
                                                               : QJsonObject{{"ok", true}, {"status", reply}});
            publishRemoteState();
        });
}

}  // namespace tandra
