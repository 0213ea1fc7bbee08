#include "gallery/checks/check_parts.h"

#include <algorithm>

#include "base/unicode.h"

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

std::string as_utf8_text(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t start = at;
        if (decode_utf8_at(bytes, at)) {
            out.append(bytes.substr(start, at - start));
        } else {
            append_utf8(out, U'\uFFFD');
            at = std::max(at, start + 1);
        }
    }
    return out;
}

}  // namespace tandra::checks
