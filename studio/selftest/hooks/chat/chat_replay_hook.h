#pragma once
// "--chat-replay <file>" (with "--snapshot"): the window shown and its chat dock raised, the
// file's whole text handed to the chat 600 ms after start ("chat-replay: injected <what the core
// answered>"), and at "--wait" + 1400 ms the first of "--chat-emote-picker", "--chat-menu" and
// "--chat-bench" given goes on with its own steps and picture; without them the main window is
// pictured then (0 written, 3 not). "--chat-search" and "--chat-simulate" add their steps to the
// run. Read once when armed; a file that can't be read is an empty text.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow chatReplayHook();

// The chat dock of the main window shown and brought forward (nothing without one).
void raiseChatDock(const HookFrame& frame);

}  // namespace tandra::selftest
