#include "selftest/hooks/chat/chat_simulate_hook.h"

#include "selftest/harness/switches.h"
#include "selftest/hooks/chat/chat_core_calls.h"

namespace tandra::selftest {
namespace {

const QString kSimulateSwitch = QStringLiteral("--chat-simulate");
constexpr float kSimulatedRowsPerSecond = 4.0F;

}  // namespace

void startChatSimulation(const QStringList& arguments) {
    if (switchValue(arguments, kSimulateSwitch).isEmpty()) {
        return;
    }
    simulateChat(static_cast<quint32>(qMax(0, switchNumber(arguments, kSimulateSwitch))), kSimulatedRowsPerSecond);
}

HookRow chatSimulateHook() {
    HookRow row;
    row.name = kSimulateSwitch;
    row.value = ValueKind::Number;
    row.run = RunKind::Normal;
    row.arm = [](HookFrame& frame, const QString&) { startChatSimulation(frame.arguments); };
    return row;
}

}  // namespace tandra::selftest
