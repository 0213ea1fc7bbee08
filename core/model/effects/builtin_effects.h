#pragma once
// The picture effects the studio carries, each a custom shader text with a "//@" header like a
// user's, looked up by the key an effect names it by ("file:" keys name a user's file instead).

#include <optional>
#include <span>
#include <string_view>

namespace tandra {

struct BuiltinShader {
    std::string_view name;  // the display name its header declares
    std::string_view source;
};

// Keys compare exactly: "Pulse" is no built-in.
std::optional<BuiltinShader> builtin_shader(std::string_view key);

// Every key, in the order the studio lists the built-ins.
std::span<const std::string_view> builtin_shader_keys();

}  // namespace tandra
