#include "window/remote/remote_handler.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "theme/theme_manager.h"
#include "window/live/live_control.h"
#include "window/main_window.h"

namespace tandra {
namespace {

QPointer<MainWindow>& installed() {
    static QPointer<MainWindow> window;
    return window;
}

RemoteReplySink& replySink() {
    static RemoteReplySink sink;
    return sink;
}

void closingReply(quint64 id) {
    sendRemoteReply(id, QJsonObject{{"error", QObject::tr("Studio is closing")}});
}

void remoteCallback(void* user, uint64_t id, const char* request) {
    remoteRequestArrived(user, id, request);
}

}  // namespace

void installRemoteHandler(MainWindow* window) {
    installed() = window;
    const QByteArray version = QCoreApplication::applicationVersion().toUtf8();
    core_free_string(core_remote_window_register(nullptr, version.constData(), &remoteCallback, nullptr));
    window->attachRemoteRenderer(false);
    CoreClient& core = window->coreClient();
    QObject::connect(&core, &CoreClient::changed, window, [window, &core] {
        if (core.handle() != window->attachedCoreHandle()) {
            window->attachRemoteRenderer(window->isVisible());
        }
    });
    for (auto signal : {&ThemeManager::themeChanged, &ThemeManager::coloursChanged}) {
        QObject::connect(&ThemeManager::instance(), signal, window, [window] { window->live()->publishRemoteState(); });
    }
    window->live()->publishRemoteState();
}

void removeRemoteHandler(MainWindow* window) {
    if (window == nullptr || installed().data() != window) {
        return;
    }
    installed().clear();
    core_remote_window_unregister();
}

MainWindow* installedRemoteWindow() {
    return installed().data();
}

void sendRemoteReply(quint64 id, const QJsonObject& reply) {
    if (replySink()) {
        replySink()(id, reply);
        return;
    }
    const QByteArray text = QJsonDocument(reply).toJson(QJsonDocument::Compact);
    core_remote_window_reply(id, text.constData());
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
        closingReply(id);
        return;
    }
    // Runs on the application's thread; the window is looked up only there.
    QMetaObject::invokeMethod(
        application,
        [id, parsed] {
            if (MainWindow* window = installedRemoteWindow()) {
                window->remoteRequest(id, parsed);
            } else {
                closingReply(id);
            }
        },
        Qt::QueuedConnection);
}

void setRemoteReplySink(RemoteReplySink sink) {
    replySink() = std::move(sink);
}

}  // namespace tandra
