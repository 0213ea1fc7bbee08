#pragma once
// The requests remote control hands the main window, one function each: every one ends in
// exactly one reply for its id, at once or from a completion (none when the window goes first).

#include <QCoreApplication>
#include <QJsonObject>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

struct TandraRenderer;

namespace tandra {

class CoreClient;
class MainWindow;

struct RemoteCall {
    MainWindow& window;
    CoreClient& core;
    quint64 id;
    QJsonObject request;
    // The preview's renderer; null without the GPU preview.
    TandraRenderer* renderer;
};

// The window's own texts.
inline QString remoteText(const char* text) {
    return QCoreApplication::translate("tandra::MainWindow", text);
}
// "That destination isn't set up in Studio."
QString unknownDestinationText();
// Replies {"error": text}.
void replyRemoteError(const RemoteCall& call, const QString& text);
// The destination key of the remote key in the request's "id"; one that names no destination is
// answered with `unknownDestinationText` here and gives nothing.
std::optional<QString> requestedDestination(const RemoteCall& call);

namespace remoteops {

void goLive(const RemoteCall& call);
void addDestinations(const RemoteCall& call);
void stopDestination(const RemoteCall& call);
void reconnectDestination(const RemoteCall& call);
void stopStream(const RemoteCall& call);
void record(const RemoteCall& call);
void replay(const RemoteCall& call);
void vcam(const RemoteCall& call);
void ndi(const RemoteCall& call);
void monitorBus(const RemoteCall& call);
void gpuChoice(const RemoteCall& call);
void networkChoice(const RemoteCall& call);
void orbiskSend(const RemoteCall& call);
void destinationAudio(const RemoteCall& call);
void selectDestination(const RemoteCall& call);
void openCollection(const RemoteCall& call);
void updateRestart(const RemoteCall& call);

// For tests: what a remote go-live asks the stream-information service first (empty: the core's
// "go_live_check").
void setGoLiveCheck(std::function<QJsonObject()> check);

}  // namespace remoteops
}  // namespace tandra
