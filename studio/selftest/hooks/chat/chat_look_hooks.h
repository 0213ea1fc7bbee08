#pragma once
// Add-on chat switches that only set what a user would set and let the run go on:
//   "--chat-search <text>"  1200 ms after start, the chat's search opened and given the text;
//   "--chat-theme <name>"   500 ms after start, the chat overlay's look of that name chosen.

#include <vector>

#include "selftest/registry.h"

class QWidget;

namespace tandra::selftest {

// Checks every visible "Search chat" button below the window and puts the text into every
// "Search messages and names" field (a hidden button is left alone, the field is set anyway).
void searchChat(QWidget* window, const QString& text);
// In every combo box below the window whose first entry is "Custom": the entry after the first
// that shows exactly the name is made current and activated, as a user's choice would be.
void chooseChatTheme(QWidget* window, const QString& name);

std::vector<HookRow> chatLookHooks();

}  // namespace tandra::selftest
