#pragma once
// Opening a web address in the user's default browser ("xdg-open"), not waited for.

#include <expected>
#include <string>

namespace tandra::chat {

// "Couldn't open your browser: " and the system's text when the opener could not be started.
std::expected<void, std::string> open_in_browser(const std::string& address);

}  // namespace tandra::chat
