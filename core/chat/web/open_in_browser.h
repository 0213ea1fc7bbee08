#pragma once
// Opening a web address in the user's browser for the sign-in flows, without waiting for it.

#include <expected>
#include <string>
#include <string_view>

#include "base/error.h"

namespace tandra::chat {

// Only http and https addresses are handed on (as one argument, never through a shell); the
// desktop's opener ("xdg-open") is started and let go. An opener that cannot be started says so:
// "Couldn't open your browser: " and the system's text.
Result<void> open_in_browser(std::string_view address);

// The same in the form the sign-in flows take a browser opener in (the failure as its text).
std::expected<void, std::string> open_in_browser_text(const std::string& address);

}  // namespace tandra::chat
