#include "window/remote/remote_handler.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonDocument>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "preview/widget/preview_widget.h"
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

// Remote clients get the renderer the moment the window shows, which is when its preview makes
// one anyway: what they ask of the program's clock or its outputs never waits for a window
// request to bring it.
class AttachOnShow : public QObject {
  public:
    explicit AttachOnShow(MainWindow* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show) {
            window_->attachRemoteRenderer(true);
        }
        return false;
    }

  private:
    MainWindow* window_;
};

// Keeps remote control on the window's current core and renderer: a new core handle at once (with
// the renderer while the window shows), a renderer the preview made or made anew at its first frame.
void followWindowRenderer(MainWindow* window) {
    new AttachOnShow(window);
    CoreClient& core = window->coreClient();
    QObject::connect(&core, &CoreClient::changed, window, [window, &core] {
        if (core.handle() != window->attachedCoreHandle()) {
            window->attachRemoteRenderer(window->isVisible());
        }
    });
    if (PreviewWidget* preview = window->mainPreview()) {
        QObject::connect(preview, &PreviewWidget::clockFrame, window, [window, preview] {
            if (preview->renderer() != nullptr && preview->renderer() != window->attachedRenderer()) {
                window->attachRemoteRenderer(true);
            }
        });
    }
}

}  // namespace

void installRemoteHandler(MainWindow* window) {
    installedWindowSlot() = window;
    const QByteArray version = QCoreApplication::applicationVersion().toUtf8();
    core_free_string(core_remote_start(nullptr, version.constData(), &remoteCallback, nullptr));
    // The core at once; the renderer once the window shows.
    window->attachRemoteRenderer(false);
    followWindowRenderer(window);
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
