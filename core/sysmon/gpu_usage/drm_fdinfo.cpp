#include "sysmon/gpu_usage/drm_fdinfo.h"

#include <charconv>

namespace tandra::gpu_usage {

namespace {

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A whole unsigned number, optionally followed by one unit word.
std::optional<uint64_t> number_of(std::string_view value, std::string_view unit) {
    if (!unit.empty()) {
        if (!value.ends_with(unit)) {
            return std::nullopt;
        }
        value = trimmed(value.substr(0, value.size() - unit.size()));
    }
    uint64_t out = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), out);
    if (error != std::errc{} || end != value.data() + value.size()) {
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::optional<DrmClient> parse_drm_fdinfo(std::string_view text) {
    DrmClient client;
    bool has_driver = false;
    bool has_id = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string_view key = trimmed(line.substr(0, colon));
        const std::string_view value = trimmed(line.substr(colon + 1));
        constexpr std::string_view capacity_prefix = "drm-engine-capacity-";
        constexpr std::string_view engine_prefix = "drm-engine-";
        if (key == "drm-driver") {
            client.driver = value;
            has_driver = !value.empty();
        } else if (key == "drm-client-id") {
            if (const auto id = number_of(value, "")) {
                client.client_id = *id;
                has_id = true;
            }
        } else if (key == "drm-pdev") {
            client.pdev = value;
        } else if (key.starts_with(capacity_prefix)) {
            const auto count = number_of(value, "");
            if (count && *count > 0 && *count <= UINT32_MAX) {
                client.capacity[std::string(key.substr(capacity_prefix.size()))] =
                    static_cast<uint32_t>(*count);
            }
        } else if (key.starts_with(engine_prefix)) {
            if (const auto ns = number_of(value, "ns")) {
                client.engine_ns[std::string(key.substr(engine_prefix.size()))] = *ns;
            }
        }
    }
    if (!has_driver || !has_id) {
        return std::nullopt;
    }
    return client;
}

}  // namespace tandra::gpu_usage
