#pragma once
// What the inspector shows of a custom-shader filter: the effect's name, about text and settings
// from its shader's header, why the shader cannot run (if it cannot), and the built-in shaders.

#include <optional>
#include <string>
#include <string_view>

#include "json/value.h"
#include "model/effects/shader_header.h"
#include "model/records/sources/filter.h"
#include "model/records/values/rgba.h"

namespace tandra {

// "#rrggbbaa": each component clamped to 0..1, times 255, rounded half away from zero.
std::string shader_color_text(const Rgba& color);

// {"default","description","kind","label","max","min","name","unit"}.
json::Value shader_param_json(const ShaderParam& param);

// {"about","id","name"}: named by its id when the header has no name or does not read.
json::Value builtin_shader_json(std::string_view id, std::string_view source);

// The shader text the filter names: its "shader" property (missing: "rounded_rect"), "file"
// with the "file" path read from disk (a regular file of at most 1 MiB, opened without waiting, so
// a FIFO or a device is refused at once), or a built-in; or why there is none.
struct ShaderText {
    std::optional<std::string> text;
    std::optional<std::string> error;
};
ShaderText filter_shader_text(const Filter& filter);

// {"about","builtins","error","name","params"}.
json::Value shader_info_answer(const Filter& filter);

}  // namespace tandra
