#pragma once
// The studio's WGSL template around a custom shader's code: the uniforms, bindings and helpers
// the code may use, its settings as `params`, a full-screen vertex shader and the fragment entry
// `tandra_fs` that calls the code's `effect` or `transition` function.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/effects/shader_header.h"

namespace tandra {

enum class ShaderKind : uint8_t { effect, transition };

// The complete source; `code` is kept exactly, its header lines included.
std::string build_shader_source(ShaderKind kind, std::span<const ShaderParam> params,
                                std::string_view code);

// The template lines before the code's first line: line L of the complete source is line
// L minus this of the code.
size_t shader_body_line_offset(ShaderKind kind, std::span<const ShaderParam> params);

}  // namespace tandra
