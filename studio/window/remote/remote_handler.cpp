#include "window/remote/remote_handler.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "theme/theme_tokens.h"
#include "window/live/live_control.h"
#include "window/main_window.h"

namespace tandra {
namespace {

QPointer<MainWindow>& installedWindowSlot() {
    static QPointer<MainWindow> window;
    return window;
}

RemoteReplySink& remoteReplySinkSlot() {
    static RemoteReplySink sink;
    return sink;
}

void replyStudioIsClosing(quint64 id) {
    sendRemoteReply(id, QJsonObject{{"error", QObject::tr("Studio is closing")}});
}

void remoteCallback(void* user, uint64_t id, const char* request) {
    remoteRequestArrived(user, id, request);
}

}  // namespace

void installRemoteHandler(MainWindow* window) {
    installedWindowSlot() = window;
    const QByteArray version = QCoreApplication::applicationVersion().toUtf8();
    core_free_string(core_remote_start(nullptr, version.constData(), &remoteCallback, nullptr));
    window->attachRemoteRenderer(false);
    CoreClient& core = window->coreClient();
    QObject::connect(&core, &CoreClient::changed, window, [window, &core] {
        if (core.handle() != window->attachedCoreHandle()) {
            window->attachRemoteRenderer(window->isVisible());
        }
    });
    // The applied tokens change after the windows restyled: published from them, never before.
    QObject::connect(&ThemeTokens::instance(), &ThemeTokens::changed, window,
                     [window] { window->live()->publishRemoteState(); });
    window->live()->publishRemoteState();
}

void removeRemoteHandler(MainWindow* window) {
    if (window == nullptr || installedWindowSlot().data() != window) {
        return;
    }
    installedWindowSlot().clear();
    core_remote_stop();
}

MainWindow* installedRemoteWindow() {
    return installedWindowSlot().data();
}

void sendRemoteReply(quint64 id, const QJsonObject& reply) {
    if (remoteReplySinkSlot()) {
        remoteReplySinkSlot()(id, reply);
        return;
    }
    const QByteArray text = QJsonDocument(reply).toJson(QJsonDocument::Compact);
    core_remote_answer(id, text.constData());
}

void refreshRemoteState() {
    if (MainWindow* window = installedRemoteWindow()) {
        window->live()->publishRemoteState();
    }
}

void remoteRequestArrived(void*, quint64 id, const char* request) {
    const QJsonObject parsed = QJsonDocument::fromJson(request ? QByteArray(request) : QByteArray("{}")).object();
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        replyStudioIsClosing(id);
        return;
    }
    // Runs on the application's thread; the window is looked up only there.
    QMetaObject::invokeMethod(
        application,
        [id, parsed] {
            if (MainWindow* window = installedRemoteWindow()) {
                window->remoteRequest(id, parsed);
            } else {
                replyStudioIsClosing(id);
            }
        },
        Qt::QueuedConnection);
}

void setRemoteReplySink(RemoteReplySink sink) {
    remoteReplySinkSlot() = std::move(sink);
}

}  // namespace tandra
