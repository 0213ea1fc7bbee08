#include "inspector/receivers/ndi_discovery.h"

#include <QDateTime>
#include <QJsonDocument>

#include "capture/exchange_lists.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

NdiDiscovery& installed() {
    static NdiDiscovery discovery;
    return discovery;
}

// What the running receiver of the sender last saw; {} while none runs.
QJsonObject coreReceiverStatus(const QString& name, const QString& bandwidth) {
    const QByteArray utf8Name = name.toUtf8();
    const QByteArray utf8Bandwidth = bandwidth.toUtf8();
    return QJsonDocument::fromJson(takeCoreString(core_ndi_receiver_status(
                                       utf8Name.constData(), utf8Bandwidth.constData())))
        .object();
}

}  // namespace

void setNdiDiscovery(NdiDiscovery discovery) {
    installed() = std::move(discovery);
}

QJsonArray ndiSendersSeen(quint32 waitMs) {
    return installed().senders ? installed().senders(waitMs) : ndiSenders(waitMs);
}

QJsonObject ndiSenderInfo(const QString& name, const QString& bandwidth) {
    if (name.isEmpty()) {
        return {};
    }
    const QString asked = bandwidth.isEmpty() ? QStringLiteral("highest") : bandwidth;
    return installed().senderInfo ? installed().senderInfo(name, asked)
                                  : coreReceiverStatus(name, asked);
}

qint64 ndiClockMs() {
    return installed().nowMs ? installed().nowMs() : QDateTime::currentMSecsSinceEpoch();
}

}  // namespace tandra
