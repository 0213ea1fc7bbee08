#include "gallery/checks/check_parts.h"

namespace tandra::checks {

CheckResult check_of(std::string_view id, std::string_view title, CheckStatus status,
                     std::vector<std::string> details) {
    return CheckResult{std::string(id), std::string(title), status, std::move(details)};
}

}  // namespace tandra::checks
