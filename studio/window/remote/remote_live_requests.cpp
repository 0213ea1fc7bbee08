// Remote requests for the stream, the recording, the replay buffer and the virtual camera: they
// reuse the window's own live control, and answer when its operation completes.

#include "window/remote/remote_requests.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSettings>

#include <functional>

#include "core/core_client.h"
#include "core/core_jobs.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "window/live/destinations.h"
#include "window/live/live_control.h"
#include "window/main_window.h"
#include "window/remote/remote_handler.h"
#include "window/remote/remote_keys.h"
#include "window/toast.h"

namespace tandra::remoteops {
namespace {

destinations::Context remoteLiveContext(const RemoteCall& call) {
    return {call.window.live()->accountName(), call.core.readers().mainCanvas(),
            call.core.readers().activeVerticalCanvas()};
}

std::function<void(const QJsonObject&)> remoteReplyTo(quint64 id) {
    return [id](const QJsonObject& reply) { sendRemoteReply(id, reply); };
}

// The destination's record for a requested remote key, or the error to answer.
struct RequestedDestination {
    QString key;
    QJsonObject record;
    QString error;
};

RequestedDestination resolveRequestedDestination(const RemoteCall& call, const QString& remoteKey) {
    RequestedDestination found;
    found.key = remotekeys::resolveDestinationKey(remoteKey);
    if (!found.key.isEmpty()) {
        found.record = destinations::record(found.key, remoteLiveContext(call));
    }
    if (found.record.isEmpty()) {
        found.error = found.key == QLatin1String("orbisk")
                          ? remoteText("Sign in to Orbisk in Studio first.")
                          : unknownDestinationText();
    }
    return found;
}

std::function<QJsonObject()>& remoteGoLiveCheckSlot() {
    static std::function<QJsonObject()> check;
    return check;
}

// The platforms' stream information is brought up to date first (unless the user turned that
// off), off the GUI thread; a notice it gives is shown and logged. Then `next`, while the window
// exists.
void afterStreamInfoCheck(MainWindow& window, std::function<void()> next) {
    if (QSettings().value(QStringLiteral("streamInfo/skipOnGoLive"), false).toBool()) {
        qInfo().noquote() << "go live (no window): \"Don't update stream info when going live\" is on, "
                             "nothing sent";
        next();
        return;
    }
    qInfo().noquote() << "go live (no window): reading the platforms' stream info first";
    offThread(
        &window, nullptr,
        [check = remoteGoLiveCheckSlot()] {
            // Goes over the network to the platforms.
            return check ? check() : parseObject(takeCoreString(core_stream_info_request("go_live_check", "")));
        },
        [window = QPointer<MainWindow>(&window), next = std::move(next)](const QJsonObject& answer) {
            const QString notice = answer.value(QStringLiteral("notice")).toString();
            if (!notice.isEmpty() && window) {
                qInfo().noquote() << "go live (no window): " + notice;
                window->toast()->showMessage(notice, 15000);
            }
            next();
        });
}

}  // namespace

void setGoLiveCheck(std::function<QJsonObject()> check) {
    remoteGoLiveCheckSlot() = std::move(check);
}

void goLive(const RemoteCall& call) {
    LiveControl* live = call.window.live();
    if (!call.renderer) {
        replyRemoteError(call, remoteText("Going live needs the GPU preview, which isn't available on this computer."));
        return;
    }
    if (live->isStarting()) {
        replyRemoteError(call, remoteText("Studio is already starting the stream."));
        return;
    }
    const QString destination = call.request.value(QStringLiteral("destination")).toString();
    // The continuations run only while the window (and so its live control) exists.
    QPointer<LiveControl> guard(live);
    const RemoteCall kept = call;
    afterStreamInfoCheck(call.window, [guard, kept, destination] {
        if (!guard) {
            return;
        }
        guard->withAccountState([guard, kept, destination] {
            if (!guard) {
                return;
            }
            if (destination.isEmpty()) {
                const QJsonArray records = destinations::toStart(remoteLiveContext(kept));
                if (records.isEmpty()) {
                    replyRemoteError(kept, remoteText("Turn on a destination in Studio first."));
                    return;
                }
                const QStringList on = destinations::on();
                guard->setLiveLabel(on.isEmpty() ? QString() : remotekeys::destinationKey(on.first()));
                guard->startLive(records, remoteReplyTo(kept.id));
                return;
            }
            const RequestedDestination requested = resolveRequestedDestination(kept, destination);
            if (!requested.error.isEmpty()) {
                replyRemoteError(kept, requested.error);
                return;
            }
            guard->setLiveLabel(remotekeys::destinationKey(requested.key));
            guard->startLive(QJsonArray{requested.record}, remoteReplyTo(kept.id));
        });
    });
}

void addDestinations(const RemoteCall& call) {
    LiveControl* live = call.window.live();
    if (!live->isLive()) {
        replyRemoteError(call, remoteText("Studio isn't live."));
        return;
    }
    const QString destination = call.request.value(QStringLiteral("destination")).toString();
    QPointer<LiveControl> guard(live);
    const RemoteCall kept = call;
    live->withAccountState([guard, kept, destination] {
        if (!guard) {
            return;
        }
        QStringList candidates;
        if (destination.isEmpty()) {
            candidates = destinations::on();
        } else {
            const RequestedDestination requested = resolveRequestedDestination(kept, destination);
            if (!requested.error.isEmpty()) {
                replyRemoteError(kept, requested.error);
                return;
            }
            destinations::setOn(requested.key, true);
            guard->refreshDestinations();
            candidates = {requested.key};
        }
        const QStringList sending = guard->sendingKeys();
        QJsonArray alreadyLive;
        QJsonArray records;
        for (const QString& key : candidates) {
            if (sending.contains(key)) {
                alreadyLive.append(remotekeys::destinationKey(key));
                continue;
            }
            const QJsonObject record = destinations::record(key, remoteLiveContext(kept));
            if (!record.isEmpty()) {
                records.append(record);
            }
        }
        if (records.isEmpty()) {
            // Nothing new to start: the core is not asked.
            sendRemoteReply(kept.id, QJsonObject{{"ok", true}, {"already_live", alreadyLive},
                                                 {"started", QJsonArray()}, {"results", QJsonArray()}});
            return;
        }
        guard->startMore(records, [id = kept.id, alreadyLive](const QJsonObject& answer) {
            if (answer.contains(QStringLiteral("error"))) {
                sendRemoteReply(id, answer);
                return;
            }
            QJsonArray merged = alreadyLive;
            for (const QJsonValue& one : answer.value(QStringLiteral("already_live")).toArray()) {
                if (!merged.contains(one)) {
                    merged.append(one);
                }
            }
            QJsonObject reply = answer;
            reply.insert(QStringLiteral("already_live"), merged);
            sendRemoteReply(id, reply);
        });
    });
}

void stopDestination(const RemoteCall& call) {
    const std::optional<QString> key = requestedDestination(call);
    if (!key) {
        return;
    }
    call.window.live()->stopDestinations({*key}, remoteReplyTo(call.id));
}

void reconnectDestination(const RemoteCall& call) {
    const std::optional<QString> key = requestedDestination(call);
    if (!key) {
        return;
    }
    call.window.live()->reconnectDestination(*key, remoteReplyTo(call.id));
}

void stopStream(const RemoteCall& call) {
    call.window.live()->stopLive(true);
    sendRemoteReply(call.id, QJsonObject{{"ok", true}});
}

void record(const RemoteCall& call) {
    LiveControl* live = call.window.live();
    const QString canvas = call.request.value(QStringLiteral("canvas")).toString();
    if (!call.request.value(QStringLiteral("start")).toBool()) {
        live->record(false, canvas);
        sendRemoteReply(call.id, QJsonObject{{"ok", true}, {"path", ""}, {"paths", QJsonArray()}});
        return;
    }
    const auto answer = [live, id = call.id] {
        if (!live->recordError().isEmpty()) {
            sendRemoteReply(id, QJsonObject{{"error", live->recordError()}});
        } else if (!live->isRecording()) {
            sendRemoteReply(id, QJsonObject{{"error", remoteText("The recording didn't start.")}});
        } else {
            sendRemoteReply(id, QJsonObject{{"ok", true},
                                            {"path", live->recordingPath()},
                                            {"paths", live->recordingPaths()}});
        }
    };
    if (live->isRecording() && !live->recordingWorking()) {
        answer();
        return;
    }
    live->clearRecordError();
    // The live control answers every start, also one refused at once.
    QObject::connect(live, &LiveControl::recordingChanged, live, answer, Qt::SingleShotConnection);
    live->record(true, canvas);
}

void replay(const RemoteCall& call) {
    LiveControl* live = call.window.live();
    if (!call.request.value(QStringLiteral("start")).toBool()) {
        live->toggleReplay(false);
        sendRemoteReply(call.id, QJsonObject{{"ok", true}});
        return;
    }
    if (live->replayOn()) {
        sendRemoteReply(call.id, QJsonObject{{"ok", true}});
        return;
    }
    if (!call.renderer) {
        replyRemoteError(call, remoteText("The replay buffer needs the GPU preview, which isn't available on this computer."));
        return;
    }
    QObject::connect(
        live, &LiveControl::replayChanged, live,
        [live, id = call.id] {
            if (live->replayOn()) {
                sendRemoteReply(id, QJsonObject{{"ok", true}});
                return;
            }
            sendRemoteReply(id, QJsonObject{{"error", remoteText("Couldn't start the replay buffer: %1")
                                                          .arg(live->lastAnswer().value(QStringLiteral("error")).toString())}});
        },
        Qt::SingleShotConnection);
    live->toggleReplay(true);
}

void vcam(const RemoteCall& call) {
    LiveControl* live = call.window.live();
    if (!call.request.value(QStringLiteral("start")).toBool()) {
        live->toggleCamera(false);
        sendRemoteReply(call.id, QJsonObject{{"ok", true}});
        return;
    }
    if (!call.renderer) {
        replyRemoteError(call, remoteText("The virtual camera needs the GPU preview, which isn't available on this computer."));
        return;
    }
    if (live->cameraOn()) {
        sendRemoteReply(call.id, QJsonObject{{"ok", true}});
        return;
    }
    const QJsonObject ready = parseObject(takeCoreString(core_vcam_ready()));
    if (!ready.value(QStringLiteral("ready")).toBool()) {
        replyRemoteError(call, ready.value(QStringLiteral("needs_setup")).toBool()
                                   ? remoteText("The virtual camera needs its one-time setup: turn it on once in Studio.")
                                   : ready.value(QStringLiteral("error")).toString());
        return;
    }
    QObject::connect(
        live, &LiveControl::cameraChanged, live,
        [live, id = call.id] {
            sendRemoteReply(id, live->cameraOn()
                                    ? QJsonObject{{"ok", true}}
                                    : QJsonObject{{"error", remoteText("The virtual camera didn't start.")}});
        },
        Qt::SingleShotConnection);
    live->toggleCamera(true);
}

}  // namespace tandra::remoteops
