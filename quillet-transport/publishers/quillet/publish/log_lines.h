// The publisher session's log lines, tagged "Quillet.Publish".
#pragma once

#include "quillet/log/log_sink.h"

#define QLP_LOG_E(...) ::quillet::log::LogPrintf(0, "E", "Quillet.Publish", __VA_ARGS__)
#define QLP_LOG_W(...) ::quillet::log::LogPrintf(1, "W", "Quillet.Publish", __VA_ARGS__)
#define QLP_LOG_I(...) ::quillet::log::LogPrintf(2, "I", "Quillet.Publish", __VA_ARGS__)
#define QLP_LOG_D(...) ::quillet::log::LogPrintf(-1, "D", "Quillet.Publish", __VA_ARGS__)
