#pragma once
// The "//@" header of a custom WGSL shader: its name, description, settings ("params") and the
// setting by which the effect grows the picture, read from comment lines such as
//     //@ param speed: float = 1 [0, 100] "Speed" -- How fast it pulses.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/error.h"
#include "model/records/values/property_value.h"
#include "model/records/values/rgba.h"

namespace tandra {

inline constexpr size_t max_shader_params = 32;

enum class ShaderParamKind : uint8_t { float_, int_, bool_, color };

// The setting's type in the generated `TandraParams`: "f32", "i32", "bool", "vec4<f32>".
std::string_view shader_param_wgsl_type(ShaderParamKind kind);

// An end of a number setting's range: a double for float settings, a whole number for int
// settings (64-bit defaults must survive exactly), nothing for bool and colour settings.
using ShaderBound = std::variant<std::monostate, double, int64_t>;

struct ShaderParam {
    std::string name;  // a WGSL identifier
    ShaderParamKind kind = ShaderParamKind::float_;
    std::string label;
    std::string help;  // may be empty
    std::optional<std::string> unit;
    Value default_value;  // always of the setting's kind
    ShaderBound min;      // inclusive
    ShaderBound max;      // inclusive

    friend bool operator==(const ShaderParam&, const ShaderParam&) = default;
};

struct ShaderHeader {
    std::vector<ShaderParam> params;  // header order
    std::optional<std::string> name;
    std::optional<std::string> about;
    std::optional<std::string> grows;  // a float or int setting's name
    // The code reads `ctx.time`, so the picture changes by itself and is redrawn every frame.
    bool uses_time = false;

    friend bool operator==(const ShaderHeader&, const ShaderHeader&) = default;
};

// Reads every line of the text, header and code alike; the first fault ends the reading with
// its text (a fault of a "param" line names the line: "line 3: a range is [min, max]").
Result<ShaderHeader> parse_shader_params(std::string_view text);

// "#rrggbb" or "#rrggbbaa", either case, after trimming; alpha is 1 with six digits.
std::optional<Rgba> parse_shader_color(std::string_view text);

}  // namespace tandra
