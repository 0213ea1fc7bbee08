#pragma once
// The small wording helpers the preset code's sentences share.

#include <string>
#include <string_view>
#include <utility>

#include "bundle/package/package_error.h"

namespace tandra::bundle {

inline PackageError preset_message(std::string text) {
    return package_fault(PackageFault::message, std::move(text));
}

// The text between straight double quotation marks.
inline std::string in_double_quotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

}  // namespace tandra::bundle
