#include "render/filter_params/shader_sources.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <variant>

#include "model/effects/builtin_effects.h"
#include "model/records/values/property_bag.h"

namespace tandra::render {

namespace {

// The effect a shader filter draws before one is chosen.
constexpr std::string_view default_shader = "rounded_rect";

// A file is read again when its modification time or its size changes: two edits within the
// clock's coarse step share a time, and most edits change the size.
struct ReadShaderFile {
    std::filesystem::file_time_type modified;
    uintmax_t size = 0;
    std::string text;
};

// Process-wide: every renderer and every filter naming one file share its last read text.
struct ShaderFileCache {
    std::mutex lock;
    std::map<std::string, ReadShaderFile> files;
};

ShaderFileCache& file_cache() {
    static ShaderFileCache cache;
    return cache;
}

std::optional<std::string> read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return std::move(text).str();
}

ResolvedShader resolve_file(const std::string& path) {
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(path, error);
    const uintmax_t size = error ? 0 : std::filesystem::file_size(path, error);
    ShaderFileCache& cache = file_cache();
    std::lock_guard guard(cache.lock);
    if (error) {
        cache.files.erase(path);
        return {true, "the shader file " + path + " can't be read"};
    }
    if (const auto kept = cache.files.find(path); kept != cache.files.end() &&
                                                  kept->second.modified == modified &&
                                                  kept->second.size == size) {
        return {false, kept->second.text};
    }
    std::optional<std::string> text = read_whole(path);
    if (!text) {
        cache.files.erase(path);
        return {true, "the shader file " + path + " can't be read"};
    }
    cache.files[path] = {modified, size, *text};
    return {false, std::move(*text)};
}

}  // namespace

std::optional<ShaderSourceRef> shader_source_ref(const Filter& filter) {
    if (filter.type_id != "tandra.filter.shader") {
        return std::nullopt;
    }
    std::string name(default_shader);
    if (const Value* chosen = find_property(filter.props, "shader")) {
        if (const auto* text = std::get_if<PropertyText>(chosen)) {
            name = text->text;
        } else if (const auto* option = std::get_if<PropertyEnum>(chosen)) {
            name = option->text;
        }
    }
    if (name != "file") {
        return ShaderSourceRef{false, std::move(name)};
    }
    const Value* file = find_property(filter.props, "file");
    const auto* path = file == nullptr ? nullptr : std::get_if<PropertyPath>(file);
    if (path == nullptr || path->text.empty()) {
        return std::nullopt;
    }
    return ShaderSourceRef{true, path->text};
}

ResolvedShader resolve_shader_source(const ShaderSourceRef& ref) {
    if (ref.file) {
        return resolve_file(ref.name);
    }
    if (const std::optional<BuiltinShader> builtin = builtin_shader(ref.name)) {
        return {false, std::string(builtin->source)};
    }
    return {true, "no built-in shader " + ref.name};
}

std::optional<ResolvedShader> resolve_filter_shader(const Filter& filter) {
    const std::optional<ShaderSourceRef> ref = shader_source_ref(filter);
    if (!ref) {
        return std::nullopt;
    }
    return resolve_shader_source(*ref);
}

}  // namespace tandra::render
