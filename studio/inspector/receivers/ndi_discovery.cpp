#include "inspector/receivers/ndi_discovery.h"

#include <QJsonDocument>

#include "capture/exchange_lists.h"
#include "core/core_string.h"
#include "core/optional_core_entry.h"

namespace tandra {
namespace {

NdiDiscovery& installed() {
    static NdiDiscovery discovery;
    return discovery;
}

// The sender's own description, where the core has the entry.
using SenderInfoEntry = char*(const char* name, const char* bandwidth);

QJsonObject coreSenderInfo(const QString& name, const QString& bandwidth) {
    static SenderInfoEntry* const entry = optionalCoreEntry<SenderInfoEntry>("core_ndi_sender_info");
    if (entry == nullptr) {
        return {};
    }
    const QByteArray utf8Name = name.toUtf8();
    const QByteArray utf8Bandwidth = bandwidth.toUtf8();
    return QJsonDocument::fromJson(takeCoreString(entry(utf8Name.constData(), utf8Bandwidth.constData())))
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
                                  : coreSenderInfo(name, asked);
}

}  // namespace tandra
