#pragma once
// "--new-source-card check": with the streaming service on, when the card over the mixer asks
// where a new source's sound goes and when it stays quiet (undo, redo, a duplicate, a reopened
// collection, the service's walkthrough, the question turned off), what it proposes, what Apply
// writes and how the In VOD badges show and change it; one line per check, then
// "new-source-card: ok" (0) or "FAILED" (4). "mic", "spotify" and "media" add one source and
// picture the card asking about it; "mixer" and "compact" picture a mixer of their own
// (new_source_card_layouts.h).

#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

std::vector<HookRow> newSourceCardHooks();

}  // namespace tandra::selftest
