#pragma once
// What names a proxy copy: the crop packed into one word, the file name, and the folder.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tandra {

inline constexpr uint32_t proxy_rate = 30;
inline constexpr uint32_t proxy_format_version = 1;

// A crop fraction in ten-thousandths of the picture: limited to [0, 0.49]; not finite gives 0.
uint16_t crop_value(double fraction);

// Left in bits 0-15, top 16-31, right 32-47, bottom 48-63; 0 is no crop.
uint64_t pack_crop(std::array<double, 4> fractions);

// "<key>-h720-30fps-h264-v1.mkv", or "<key>-h720-c100-0-100-0-30fps-h264-v1.mkv" with a crop.
std::string proxy_file_name(std::string_view key, uint32_t height, uint64_t crop);

// TANDRA_PROXY_DIR when set and not empty; else the user's cache folder (XDG_CACHE_HOME, or
// ~/.cache, or the temporary folder) with "tandra-studio/clip-wall-proxies".
using EnvironmentReader = std::function<std::optional<std::string>(const char*)>;
std::filesystem::path proxy_folder(const EnvironmentReader& environment);
std::filesystem::path proxy_folder();

}  // namespace tandra
