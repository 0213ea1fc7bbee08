#pragma once
// Secrets never reach a session log: every line the capture writes passes through here first.

#include <QString>

namespace tandra::logredact {

// A copy of the line with stream keys, API keys, web tokens, authorization values and
// secret-bearing parameters and JSON members, and the remote control's token, relay secret and
// pairing code replaced by fixed marks. Any thread.
QString redact(const QString& line);

}  // namespace tandra::logredact
