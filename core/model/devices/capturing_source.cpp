#include "model/devices/capturing_source.h"

#include <algorithm>

#include "base/ascii.h"
#include "base/unicode.h"
#include "model/devices/device_text.h"

namespace tandra {
namespace {}  // namespace

bool same_physical_device(const DeviceIdentity& a, const DeviceIdentity& b) {
    if (!a.id.empty() && equal_ignoring_ascii_case(a.id, b.id)) {
        return true;
    }
    if (a.container && b.container && normalize_id_text(*a.container, *b.container) &&
        !trim_white_space(a.name).empty()) {
        return normalize_device_name(a.name) == normalize_device_name(b.name);
    }
    return false;
}

CapturingSource find_capturing_source(std::optional<std::string_view> container,
                                      const DeviceIdentity* identity,
                                      std::span<const std::pair<Uuid, DeviceIdentity>> sources) {
    using namespace capturing_sources;
    if (!container || trim_white_space(*container).empty()) {
        return CannotTell{};
    }
    if (identity != nullptr) {
        for (const auto& [source, captured] : sources) {
            if (same_physical_device(captured, *identity)) {
                return CapturedBy{source};
            }
        }
        return Nobody{};
    }
    for (const auto& source : sources) {
        if (normalize_id_text(container, source.second.container)) {
            return CannotTell{};
        }
    }
    return Nobody{};
}

}  // namespace tandra
