#pragma once
// The plug-in status codes and the texts the host words failures with.

#include <cstdint>
#include <string>
#include <string_view>

namespace tandra::plugin_host {

// "forbidden", "not_found", ... for the nine named codes; "internal" for every other non-zero.
std::string_view status_name(int32_t status);
// `call` (such as "create() returned "), the code, " (", its name and ")".
std::string status_text(std::string_view call, int32_t status);
// The system's text for an errno value and " (errno N)".
std::string system_error_text(int error);

}  // namespace tandra::plugin_host
