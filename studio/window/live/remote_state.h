#pragma once
// What the window tells remote-control clients through the core: every destination it can stream
// to (the service while signed in, the saved platforms, the WHIP servers) with whether it is
// switched on and whether it is sending, the chat and stream-information opt-outs, and the
// viewer counts. Built from the settings and the live state as pure functions; published as
// compact JSON through the core's window-state entry when the core has one.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace tandra::remotestate {

struct Inputs {
    // Empty while signed out.
    QString accountName{};
    // The destination keys switched on ("destinations/on").
    QStringList on{};
    // The destination keys sending right now.
    QStringList sending{};
    // The remote id of the destination the running stream was started for; empty when none.
    QString liveLabel{};
    // The service's viewers, -1 while not known; the other platforms' counts by platform key.
    int serviceViewers = -1;
    QJsonObject otherViewers{};
    // The active theme as remote clients read it (ThemeTokens::remoteState).
    QJsonObject theme{};
};

// One entry per destination: the service (signed in only), the saved platforms, the WHIP
// servers, each {"id", "name", "kind", "platform", "selected", "live", "status_id"} with the
// service's "protocol", "layers", "bitrate_kbps" and the others' "audio_mix".
QJsonArray destinations(const Inputs& inputs);
// "orbisk" when the count is 0 or more, then every other count as it came.
QJsonObject viewers(int serviceViewers, const QJsonObject& others);
// The whole document: "theme", "destinations", "chat_off", "stream_info_off", "viewers".
QJsonObject document(const Inputs& inputs);

// The tooltip lines of the counts: "\n%n watching on Orbisk" when the stream goes to the
// service alone (`where` is exactly "Orbisk"), then one line per other platform in key order.
QString watchingLines(int serviceViewers, const QJsonObject& others, const QString& where);

// Where published documents go (for tests); an empty one puts the core's entry back.
using Publisher = std::function<void(const QByteArray& document)>;
void setPublisher(Publisher publisher);
// Hands the document to the publisher or the core's entry; nothing when there is neither.
void publish(const QJsonObject& document);

}  // namespace tandra::remotestate
