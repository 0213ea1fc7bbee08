#include "media/proxies/proxy_names.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace tandra {

uint16_t crop_value(double fraction) {
    if (!std::isfinite(fraction)) {
        return 0;
    }
    const double scaled = std::round(std::clamp(fraction, 0.0, 0.49) * 10000);
    return static_cast<uint16_t>(std::clamp(scaled, 0.0, 65535.0));
}

uint64_t pack_crop(std::array<double, 4> fractions) {
    uint64_t word = 0;
    for (size_t side = 0; side < 4; ++side) {
        word |= uint64_t{crop_value(fractions[side])} << (16 * side);
    }
    return word;
}

std::string proxy_file_name(std::string_view key, uint32_t height, uint64_t crop) {
    std::string name = fmt::format("{}-h{}", key, height);
    if (crop != 0) {
        name += fmt::format("-c{}-{}-{}-{}", crop & 0xFFFF, (crop >> 16) & 0xFFFF,
                            (crop >> 32) & 0xFFFF, (crop >> 48) & 0xFFFF);
    }
    return name + fmt::format("-{}fps-h264-v{}.mkv", proxy_rate, proxy_format_version);
}

std::filesystem::path proxy_folder(const EnvironmentReader& environment) {
    const auto set = [&](const char* name) {
        auto value = environment(name);
        return value && !value->empty() ? value : std::nullopt;
    };
    if (auto folder = set("TANDRA_PROXY_DIR")) {
        return *folder;
    }
    std::filesystem::path base;
    if (auto cache = set("XDG_CACHE_HOME")) {
        base = *cache;
    } else if (auto home = set("HOME")) {
        base = std::filesystem::path(*home) / ".cache";
    } else {
        std::error_code error;
        base = std::filesystem::temp_directory_path(error);
    }
    return base / "tandra-studio" / "clip-wall-proxies";
}

std::filesystem::path proxy_folder() {
    return proxy_folder([](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    });
}

}  // namespace tandra
