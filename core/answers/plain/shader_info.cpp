#include "answers/plain/shader_info.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "base/unicode.h"
#include "model/effects/builtin_effects.h"
#include "model/records/values/property_bag.h"
#include "render/passes/shader_check/small_file.h"

namespace tandra {
namespace {

constexpr std::string_view default_effect_shader = "rounded_rect";

json::Value finite_or_null(double v) { return std::isfinite(v) ? json::Value(v) : json::Value(); }

json::Value bound_json(const ShaderBound& bound) {
    if (const double* d = std::get_if<double>(&bound)) {
        return finite_or_null(*d);
    }
    if (const int64_t* i = std::get_if<int64_t>(&bound)) {
        return json::Value(*i);
    }
    return json::Value();
}

json::Value default_json(const Value& value) {
    if (const bool* b = std::get_if<bool>(&value)) {
        return json::Value(*b);
    }
    if (const int64_t* i = std::get_if<int64_t>(&value)) {
        return json::Value(*i);
    }
    if (const double* d = std::get_if<double>(&value)) {
        return finite_or_null(*d);
    }
    if (const Rgba* c = std::get_if<Rgba>(&value)) {
        return json::Value(shader_color_text(*c));
    }
    return json::Value();
}

std::string_view kind_word(ShaderParamKind kind) {
    switch (kind) {
        case ShaderParamKind::int_:
            return "int";
        case ShaderParamKind::bool_:
            return "bool";
        case ShaderParamKind::color:
            return "color";
        case ShaderParamKind::float_:
            break;
    }
    return "float";
}

uint8_t color_byte(float component) {
    if (!(component >= 0)) {  // below 0, and not a number
        return 0;
    }
    if (component > 1) {
        return 255;
    }
    return static_cast<uint8_t>(std::clamp(std::round(component * 255.0), 0.0, 255.0));
}

// The checks that need no graphics card: a header that reads and the entry function.
std::optional<std::string> header_and_entry_fault(std::string_view text,
                                                  const Result<ShaderHeader>& header) {
    if (!header) {
        return header.error().message;
    }
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        line = line.substr(0, line.find("//"));
        if (line.find("fn effect(") != std::string_view::npos) {
            return std::nullopt;
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return "a shader defines fn effect(uv: vec2<f32>) -> vec4<f32>";
}

json::Array builtin_list() {
    json::Array list;
    for (std::string_view key : builtin_shader_keys()) {
        if (std::optional<BuiltinShader> shader = builtin_shader(key)) {
            list.push_back(builtin_shader_json(key, shader->source));
        }
    }
    return list;
}

// A regular file of at most 1 MiB, opened without waiting: a FIFO or a device costs a message.
std::optional<std::string> read_file(const std::string& path, std::string& error) {
    Result<std::string> text = render::read_small_regular_file(path, render::shader_file_limit);
    if (!text) {
        error = "can't read " + path + ": " + text.error().message;
        return std::nullopt;
    }
    return std::move(*text);
}

}  // namespace

std::string shader_color_text(const Rgba& color) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "#";
    for (float component : {color.r, color.g, color.b, color.a}) {
        const uint8_t byte = color_byte(component);
        out.push_back(hex[byte >> 4]);
        out.push_back(hex[byte & 15]);
    }
    return out;
}

json::Value shader_param_json(const ShaderParam& param) {
    json::Object out;
    out.emplace("default", default_json(param.default_value));
    out.emplace("description", param.help);
    out.emplace("kind", kind_word(param.kind));
    out.emplace("label", param.label);
    out.emplace("max", bound_json(param.max));
    out.emplace("min", bound_json(param.min));
    out.emplace("name", param.name);
    out.emplace("unit", param.unit ? json::Value(*param.unit) : json::Value());
    return json::Value(std::move(out));
}

json::Value builtin_shader_json(std::string_view id, std::string_view source) {
    Result<ShaderHeader> header = parse_shader_params(source);
    json::Object out;
    out.emplace("about", header && header->about ? json::Value(*header->about) : json::Value());
    out.emplace("id", id);
    out.emplace("name", header && header->name ? json::Value(*header->name) : json::Value(id));
    return json::Value(std::move(out));
}

ShaderText filter_shader_text(const Filter& filter) {
    const Value* chosen = find_property(filter.props, "shader");
    std::string name(default_effect_shader);
    if (chosen != nullptr) {
        if (const auto* text = std::get_if<PropertyText>(chosen)) {
            name = text->text;
        } else if (const auto* option = std::get_if<PropertyEnum>(chosen)) {
            name = option->text;
        }
    }
    if (name == "file") {
        const Value* file = find_property(filter.props, "file");
        const auto* path = file == nullptr ? nullptr : std::get_if<PropertyPath>(file);
        if (path == nullptr || path->text.empty()) {
            return {std::nullopt, "pick a shader"};
        }
        std::string error;
        std::optional<std::string> text = read_file(path->text, error);
        return text ? ShaderText{std::move(text), std::nullopt} : ShaderText{std::nullopt, error};
    }
    std::optional<BuiltinShader> builtin = builtin_shader(name);
    if (!builtin) {
        return {std::nullopt, "pick a shader"};
    }
    return {std::string(builtin->source), std::nullopt};
}

json::Value shader_info_answer(const Filter& filter) {
    json::Object out;
    out.emplace("builtins", builtin_list());
    ShaderText shader = filter_shader_text(filter);
    std::optional<ShaderHeader> header;
    std::optional<std::string> error = shader.error;
    if (shader.text) {
        Result<ShaderHeader> read = parse_shader_params(*shader.text);
        error = header_and_entry_fault(*shader.text, read);
        if (read) {
            header = std::move(*read);
        }
    }
    json::Array params;
    if (header) {
        for (const ShaderParam& param : header->params) {
            params.push_back(shader_param_json(param));
        }
    }
    out.emplace("about", header && header->about ? json::Value(*header->about) : json::Value());
    out.emplace("error", error ? json::Value(*error) : json::Value());
    out.emplace("name", header && header->name ? json::Value(*header->name) : json::Value());
    out.emplace("params", std::move(params));
    return json::Value(std::move(out));
}

}  // namespace tandra
