#pragma once
// "--go-live-check" (TANDRA_TEST_HOOKS only): the Go live sheet driven for real. It opens on the
// screen with Go live the default, focused button and a tag field where Enter doesn't go live; a
// Twitch destination without a key stops at a warning naming the key with "Open Twitch…"; and the
// key line of a TikTok destination tells a saved key that checks out, a missing one, one typed
// in the sheet (and saved), the key of the last stream, one refused last time and one key on two
// destinations apart. "go-live-check:" lines, then "go-live-check: ok" (0) or
// "go-live-check: FAILED: <failures joined with "; ">" (1). The user's saved platforms are put
// back at the end.

#include <QString>

#include "selftest/registry.h"

namespace tandra::selftest {

// The print of a stream key the sheet compares with the one kept for the destination's last
// stream and its last refusal: lower-case hex SHA-256 over the program's tag, a zero byte, the
// id, a zero byte and the trimmed key.
QString streamKeyPrint(const QString& destination, const QString& key);

HookRow goLiveCheckHook();

}  // namespace tandra::selftest
