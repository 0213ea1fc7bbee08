#include "selftest/hooks/chat/chat_hooks.h"

#include "chat/selftest/chat_self_test.h"
#include "selftest/harness/report.h"

namespace tandra::selftest {

std::vector<HookRow> chatHooks() {
    HookRow rows;
    rows.name = QStringLiteral("--check-chat-rows");
    rows.value = ValueKind::Path;
    rows.run = RunKind::Early;
    rows.exitCodes = {0, 1};
    rows.runEarly = [](const Launch&, const QString& folder) { return reportJson(chat::chatRowsCheck(folder)); };
    HookRow follow = rows;
    follow.name = QStringLiteral("--check-chat-follow");
    follow.runEarly = [](const Launch&, const QString& folder) { return reportJson(chat::chatFollowCheck(folder)); };
    return {rows, follow};
}

}  // namespace tandra::selftest
