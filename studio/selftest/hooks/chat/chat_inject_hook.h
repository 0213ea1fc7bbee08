#pragma once
// "--chat-inject <file>" with "--chat-inject-every <ms>": the file's lines handed to the chat one
// by one as from the platforms, the first 1200 ms after start and each next one the interval
// later (0 when absent or not a number); a line of white space alone is skipped and takes no
// turn. Right after arming: "chat-inject: <n> rows, every <ms> ms". The run goes on.

#include <QByteArray>
#include <QList>

#include "selftest/registry.h"

namespace tandra::selftest {

struct DueLine {
    int dueMs = 0;
    QByteArray line;  // as the file has it, untrimmed
};

// The lines of the text that count, each with the time it is due after arming.
QList<DueLine> injectionSchedule(const QByteArray& text, int everyMs);

HookRow chatInjectHook();

}  // namespace tandra::selftest
