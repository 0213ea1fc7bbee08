#pragma once
// One-line summaries of read shader settings, so tests compare whole settings in tables:
//     speed float 1 [0, 100] "Speed" -- How fast it pulses.
// with the unit after the range, "rgba(r, g, b, a)" for colours and no range for bool and
// colour settings.

#include <fmt/format.h>

#include <string>
#include <variant>
#include <vector>

#include "model/effects/shader_header.h"

namespace tandra::shader_outcomes {

inline std::string value_text(const Value& v) {
    if (const bool* b = value_if<ValueKind::bool_>(v)) {
        return *b ? "true" : "false";
    }
    if (const int64_t* i = value_if<ValueKind::int_>(v)) {
        return fmt::format("{}", *i);
    }
    if (const double* f = value_if<ValueKind::float_>(v)) {
        return fmt::format("{}", *f);
    }
    if (const Rgba* c = value_if<ValueKind::color>(v)) {
        return fmt::format("rgba({}, {}, {}, {})", c->r, c->g, c->b, c->a);
    }
    return fmt::format("<kind {}>", kind_word(kind_of(v)));
}

inline std::string bound_text(const ShaderBound& b) {
    if (const double* f = std::get_if<double>(&b)) {
        return fmt::format("{}", *f);
    }
    if (const int64_t* i = std::get_if<int64_t>(&b)) {
        return fmt::format("{}i", *i);  // marks a whole-number bound
    }
    return "-";
}

inline std::string kind_text(ShaderParamKind kind) {
    switch (kind) {
        case ShaderParamKind::float_:
            return "float";
        case ShaderParamKind::int_:
            return "int";
        case ShaderParamKind::bool_:
            return "bool";
        case ShaderParamKind::color:
            return "color";
    }
    return "?";
}

inline std::string summary(const ShaderParam& p) {
    std::string out =
        fmt::format("{} {} {}", p.name, kind_text(p.kind), value_text(p.default_value));
    if (!std::holds_alternative<std::monostate>(p.min) ||
        !std::holds_alternative<std::monostate>(p.max)) {
        out += fmt::format(" [{}, {}]", bound_text(p.min), bound_text(p.max));
    }
    if (p.unit) {
        out += " " + *p.unit;
    }
    out += fmt::format(" \"{}\"", p.label);
    if (!p.help.empty()) {
        out += " -- " + p.help;
    }
    return out;
}

inline std::vector<std::string> summaries(const std::vector<ShaderParam>& params) {
    std::vector<std::string> out;
    for (const ShaderParam& p : params) {
        out.push_back(summary(p));
    }
    return out;
}

// "ok" and the settings' summaries joined by " | ", or the error text.
inline std::string outcome(std::string_view text) {
    const Result<ShaderHeader> header = parse_shader_params(text);
    if (!header) {
        return header.error().message;
    }
    std::string out = "ok";
    for (const ShaderParam& p : header->params) {
        out += (out == "ok" ? " " : " | ") + summary(p);
    }
    return out;
}

}  // namespace tandra::shader_outcomes
