#pragma once
// Opening a web address in the user's browser for the sign-in flows, without waiting for it.

#include <string_view>

#include "base/error.h"

namespace tandra::chat {

// Only http and https addresses are handed on (as one argument, never through a shell); the
// desktop's opener is started and let go.
Result<void> open_in_browser(std::string_view address);

}  // namespace tandra::chat
