#pragma once
// "--rumble-test <key text>" (with "--snapshot"): keeps the text as the Live Stream API URL of the
// test account's Rumble chat, opens that chat through the core's key check and says how it went
// ("rumble-test: connect started", or the core's refusal), plays "--chat-replay" into the chat,
// brings the chat dock's Rumble tab forward and ends with the main window's picture (0 written,
// 3 not).

#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

// The hooks that feed the chat as from the platforms: "--rumble-test" and "--owncast-test" (which
// play "--chat-replay" themselves), "--chat-replay" (and the chat hooks that go on from it),
// "--chat-inject", "--chat-simulate", "--emote-picker" and "--follow-test".
std::vector<HookRow> chatServiceHooks();

}  // namespace tandra::selftest
