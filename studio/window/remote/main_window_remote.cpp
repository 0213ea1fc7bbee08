// The main window's dispatch of remote control's requests.

#include "window/main_window.h"

#include <iterator>
#include <utility>

#include "chat/chat_core.h"
#include "chat/rows/remote_rows.h"
#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "preview/widget/preview_widget.h"
#include "window/remote/remote_handler.h"
#include "window/remote/remote_keys.h"
#include "window/remote/remote_requests.h"

namespace tandra {
namespace {

using RemoteOp = void (*)(const RemoteCall&);

// Matched exactly, in this order.
constexpr std::pair<const char*, RemoteOp> kRemoteOps[] = {
    {"go_live", &remoteops::goLive},
    {"add_destinations", &remoteops::addDestinations},
    {"stop_destination", &remoteops::stopDestination},
    {"reconnect_destination", &remoteops::reconnectDestination},
    {"stop_stream", &remoteops::stopStream},
    {"record", &remoteops::record},
    {"replay", &remoteops::replay},
    {"vcam", &remoteops::vcam},
    {"ndi", &remoteops::ndi},
    {"monitor_bus", &remoteops::monitorBus},
    {"gpu_choice", &remoteops::gpuChoice},
    {"network_choice", &remoteops::networkChoice},
    {"orbisk_send", &remoteops::orbiskSend},
    {"destination_audio", &remoteops::destinationAudio},
    {"select_destination", &remoteops::selectDestination},
    {"open_collection", &remoteops::openCollection},
    {"update_restart", &remoteops::updateRestart},
};

}  // namespace

QString unknownDestinationText() {
    return remoteText("That destination isn't set up in Studio.");
}

void replyRemoteError(const RemoteCall& call, const QString& text) {
    sendRemoteReply(call.id, QJsonObject{{"error", text}});
}

std::optional<QString> requestedDestination(const RemoteCall& call) {
    QString key = remotekeys::resolveDestinationKey(call.request.value(QStringLiteral("id")).toString());
    if (key.isEmpty()) {
        replyRemoteError(call, unknownDestinationText());
        return std::nullopt;
    }
    return key;
}

void MainWindow::remoteRequest(quint64 id, const QJsonObject& request) {
    const QString op = request.value(QStringLiteral("op")).toString();
    // Painting chat rows needs nothing else of the window.
    if (op == QLatin1String("render_chat")) {
        sendRemoteReply(id, chat::renderChatRows(request, chat::ChatCoreEntries::fromProcess()));
        return;
    }
    TandraRenderer* drawing = renderer();
    attachRemoteRenderer(true);
    for (const auto& [name, run] : kRemoteOps) {
        if (op == QLatin1String(name)) {
            run(RemoteCall{*this, core_, id, request, drawing});
            return;
        }
    }
    sendRemoteReply(id, QJsonObject{{"error", tr("Studio's window doesn't know \"%1\".").arg(op)}});
}

void MainWindow::attachRemoteRenderer(bool withPreview) {
    attachedCoreHandle_ = core_.handle();
    TandraRenderer* drawing = nullptr;
    if (withPreview && mainPreview_) {
        mainPreview_->initGpu();
        drawing = mainPreview_->renderer();
    }
    // None given keeps the one attached before.
    if (drawing != nullptr) {
        attachedRenderer_ = drawing;
    }
    core_remote_attach(attachedCoreHandle_, drawing);
}

}  // namespace tandra
