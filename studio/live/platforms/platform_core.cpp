#include "live/platforms/platform_core.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include "core/core_string.h"
#include "core/optional_core_entry.h"
#include "ffi/tandra_core.h"

namespace tandra::platforms {
namespace {

using CatalogEntry = char*(int, int, int);
using AdviceEntry = char*(const char*);
using ConnectEntry = char*(const char*, const char*);
using ConnectWebEntry = char*(const char*, const char*, const char*);

void*& library() {
    static void* handle = nullptr;
    return handle;
}

SlotWriter& testWriter() {
    static SlotWriter writer;
    return writer;
}

QByteArray slotUtf8(const QString& text) {
    return text.toUtf8();
}

}  // namespace

void* entryLibrary() {
    return library();
}

void setEntryLibraryForTests(void* handle) {
    library() = handle;
}

bool hasCatalog() {
    return platformEntry<CatalogEntry>("core_platform_catalog") != nullptr;
}

QJsonArray catalog(int width, int height, int fps) {
    auto* entry = platformEntry<CatalogEntry>("core_platform_catalog");
    if (entry == nullptr) {
        return {};
    }
    const QByteArray text = takeCoreString(entry(width, height, fps));
    return QJsonDocument::fromJson(text.isEmpty() ? QByteArrayLiteral("[]") : text).array();
}

QJsonObject encodeAdvice(const QJsonObject& request) {
    // The core's go-live plan answers the same request with the same numbers.
    auto* entry = platformEntry<AdviceEntry>("core_encode_advice");
    if (entry == nullptr) {
        entry = platformEntry<AdviceEntry>("core_golive_plan");
    }
    if (entry == nullptr) {
        return {};
    }
    return parseObject(takeCoreString(entry(QJsonDocument(request).toJson(QJsonDocument::Compact).constData())));
}

QJsonObject hardwareEncoders(int width, int height, int fps) {
    auto* entry = platformEntry<CatalogEntry>("core_hardware_encoders");
    if (entry == nullptr) {
        entry = platformEntry<CatalogEntry>("core_encoder_availability");
    }
    if (entry == nullptr) {
        return {{"error", QStringLiteral("this core can't look for hardware encoders")}};
    }
    return parseObject(takeCoreString(entry(width, height, fps)));
}

QString coreWriteSlot(const QString& id, const QString& slot, const QString& value) {
    const QByteArray idText = slotUtf8(id);
    const QByteArray valueText = slotUtf8(value);
    QByteArray failure;
    if (slot == QLatin1String("stream-key")) {
        failure = takeCoreString(core_stream_key_set(idText.constData(), valueText.constData()));
    } else if (slot == QLatin1String("encode-override")) {
        failure = takeCoreString(core_encoder_override_set(idText.constData(), valueText.constData()));
        // The override's refusal comes as an {"error"} object.
        const QJsonObject refused = parseObject(failure);
        if (refused.contains(QStringLiteral("error"))) {
            return refused.value(QStringLiteral("error")).toString();
        }
    } else {
        failure = takeCoreString(core_credential_slot_set(idText.constData(), slotUtf8(slot).constData(),
                                                          valueText.constData()));
    }
    return QString::fromUtf8(failure);
}

QString writeSlot(const QString& id, const QString& slot, const QString& value) {
    return testWriter() ? testWriter()(id, slot, value) : coreWriteSlot(id, slot, value);
}

bool streamKeysWithoutKeyring() {
    const QJsonObject state = parseObject(takeCoreString(core_credential_store_state()));
    return state.value(QStringLiteral("stream_keys")).toObject().value(QStringLiteral("fallback")).toBool();
}

QString keptUntilCloseText() {
    return QCoreApplication::translate("tandra::PlatformsDialog",
                                       "Kept until Tandra Studio closes: this computer has no keyring");
}

bool slotHeld(const QString& id, const QString& slot) {
    const QByteArray idText = slotUtf8(id);
    if (slot == QLatin1String("stream-key")) {
        return core_stream_key_exists(idText.constData()) == 1;
    }
    if (slot == QLatin1String("encode-override")) {
        return !encodeOverrideText(id).isEmpty();
    }
    return core_credential_slot_exists(idText.constData(), slotUtf8(slot).constData()) == 1;
}

QString encodeOverrideText(const QString& id) {
    return QString::fromUtf8(takeCoreString(core_encoder_override_get(slotUtf8(id).constData())));
}

void connectChat(const QString& platform, const QString& id, const QString& name, const QString& web,
                 const QJsonObject& record) {
    const QByteArray idText = slotUtf8(id);
    const QByteArray nameText = slotUtf8(name);
    const QByteArray webText = slotUtf8(web);
    // The chat's own entries take the saved record as the destination's settings.
    const QByteArray settings = QJsonDocument(record).toJson(QJsonDocument::Compact);
    if (platform == QLatin1String("owncast")) {
        if (auto* entry = platformEntry<ConnectWebEntry>("core_connect_owncast_chat")) {
            takeCoreString(entry(idText.constData(), webText.constData(), nameText.constData()));
        } else if (auto* own = platformEntry<ConnectWebEntry>("core_owncast_connect")) {
            takeCoreString(own(idText.constData(), webText.constData(), settings.constData()));
        }
        return;
    }
    const QByteArray named = "core_connect_" + platform.toLatin1() + "_chat";
    if (auto* entry = platformEntry<ConnectEntry>(named.constData())) {
        takeCoreString(entry(idText.constData(), nameText.constData()));
        return;
    }
    const QByteArray own = "core_" + platform.toLatin1() + "_connect";
    if (auto* entry = platformEntry<ConnectEntry>(own.constData())) {
        takeCoreString(entry(idText.constData(), settings.constData()));
    }
}

void setSlotWriterForTests(SlotWriter writer) {
    testWriter() = std::move(writer);
}

}  // namespace tandra::platforms
