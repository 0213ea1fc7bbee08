#pragma once
// "--chat-replay <file>" (with "--snapshot"): the chat dock raised, the file's whole text handed
// to the chat 600 ms after start ("chat-replay: injected <what the core answered>"), and, unless
// a chat hook that goes on from it was given, the main window's picture at "--wait" + 1400 ms
// (0 written, 3 not). Read once when armed; a file that can't be read is an empty text.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow chatReplayHook();

// The chat dock of the main window shown and brought forward (nothing without one).
void raiseChatDock(const HookFrame& frame);

}  // namespace tandra::selftest
