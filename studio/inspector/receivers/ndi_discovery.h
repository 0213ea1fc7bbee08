#pragma once
// What the inspector's NDI rows read of NDI discovery: the senders seen, and what one sender says
// of itself (its tracks and channels, and a sender to use instead when it isn't found). Tests put
// a discovery of their own in.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

namespace tandra {

struct NdiDiscovery {
    // The senders seen within the wait: [{"name", "machine", "label"}].
    std::function<QJsonArray(quint32 waitMs)> senders{};
    // {"audio_channels", "track_names", "connected", "error", "suggest"} of the named sender, as
    // its running receiver sees it.
    std::function<QJsonObject(const QString& name, const QString& bandwidth)> senderInfo{};
    // Milliseconds since 1970, for how long the receiver has been looking for its sender.
    std::function<qint64()> nowMs{};
};
// Empty members put the core's back.
void setNdiDiscovery(NdiDiscovery discovery);

QJsonArray ndiSendersSeen(quint32 waitMs);
// {} for an empty name, or while no receiver of that sender runs.
QJsonObject ndiSenderInfo(const QString& name, const QString& bandwidth);
qint64 ndiClockMs();

}  // namespace tandra
