#include "load/status.h"

#include <string.h>

#include <fmt/format.h>

#include "tandra_plugin.h"

namespace tandra::plugin_host {

std::string_view status_name(int32_t status) {
    switch (status) {
        case TANDRA_STATUS_FORBIDDEN: return "forbidden";
        case TANDRA_STATUS_NOT_FOUND: return "not_found";
        case TANDRA_STATUS_ALREADY_EXISTS: return "already_exists";
        case TANDRA_STATUS_INVALID_STATE: return "invalid_state";
        case TANDRA_STATUS_BUSY: return "busy";
        case TANDRA_STATUS_TIMEOUT: return "timeout";
        case TANDRA_STATUS_UNSUPPORTED: return "unsupported";
        case TANDRA_STATUS_VERSION_MISMATCH: return "version_mismatch";
        case TANDRA_STATUS_INVALID_PARAMS: return "invalid_params";
        default: return "internal";
    }
}

std::string status_text(std::string_view call, int32_t status) {
    return fmt::format("{}{} ({})", call, status, status_name(status));
}

std::string system_error_text(int error) {
    char buffer[256]{};
    // The GNU strerror_r gives its text back, in the buffer or elsewhere.
    const char* text = strerror_r(error, buffer, sizeof(buffer));
    return fmt::format("{} (errno {})", text, error);
}

}  // namespace tandra::plugin_host
