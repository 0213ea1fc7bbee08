#pragma once
// What the package checks share: a check made of its parts, bytes read as text.

#include <string>
#include <string_view>
#include <vector>

#include "answers/replies/package_check.h"

namespace tandra::checks {

CheckResult check_of(std::string_view id, std::string_view title, CheckStatus status,
                     std::vector<std::string> details);

}  // namespace tandra::checks
