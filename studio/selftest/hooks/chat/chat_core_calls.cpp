#include "selftest/hooks/chat/chat_core_calls.h"

#include <cstdint>

#include "core/optional_core_entry.h"
#include "ffi/tandra_core.h"

namespace tandra::selftest {
namespace {

using TestAlertEntry = uint8_t(const char*);
using InjectEntry = int64_t(const char*);
using SimulateEntry = void(uint32_t, float);
using RumbleCheckEntry = char*(const char*, const char*);

}  // namespace

int sendTestAlert(const char* kind) {
    static TestAlertEntry* const entry = optionalCoreEntry<TestAlertEntry>("core_send_test_alert");
    return entry != nullptr ? entry(kind) : 0;
}

qint64 injectChat(const QByteArray& text) {
    static InjectEntry* const entry = optionalCoreEntry<InjectEntry>("core_chat_inject");
    return entry != nullptr ? entry(text.constData()) : 0;
}

void simulateChat(quint32 seconds, float rate) {
    static SimulateEntry* const entry = optionalCoreEntry<SimulateEntry>("core_chat_simulate");
    if (entry != nullptr) {
        entry(seconds, rate);
    }
}

QString rumbleCheckKey(const char* owner, const char* channel) {
    static RumbleCheckEntry* const entry = optionalCoreEntry<RumbleCheckEntry>("core_rumble_check_key");
    if (entry == nullptr) {
        return QStringLiteral("this core has no Rumble key check");
    }
    char* answer = entry(owner, channel);
    const QString told = answer != nullptr ? QString::fromUtf8(answer) : QStringLiteral("started");
    core_free_string(answer);
    return told;
}

}  // namespace tandra::selftest
