#include "render/generated/input_overlay/layout_cache.h"

#include <sys/stat.h>

#include <cerrno>

#include <fmt/format.h>

#include "render/passes/shader_check/small_file.h"

namespace tandra::render {

std::optional<int64_t> file_modified_ns(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
}

std::expected<std::string, std::string> read_overlay_layout_text(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 && errno == ENOENT) {
        return std::unexpected(fmt::format("Preset not found: {}", path));
    }
    auto text = read_small_regular_file(path, shader_file_limit);
    if (!text) {
        return std::unexpected(fmt::format("Can't read {}: {}", path, text.error().message));
    }
    return std::move(*text);
}

}  // namespace tandra::render
