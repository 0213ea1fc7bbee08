#include "gallery/checks/check_parts.h"

namespace tandra::checks {

CheckResult check_of(std::string_view id, std::string_view title, CheckStatus status,
                     std::vector<std::string> details) {
    return CheckResult{std::string(id), std::string(title), status, std::move(details)};
}

std::string joined(const std::vector<std::string>& texts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) {
            out += separator;
        }
        out += texts[i];
    }
    return out;
}

}  // namespace tandra::checks
