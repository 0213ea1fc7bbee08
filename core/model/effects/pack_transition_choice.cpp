#include "model/effects/pack_transition_choice.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "model/effects/pack_transition.h"

namespace tandra {
namespace {

std::string_view setting_kind_word(ShaderParamKind kind) {
    switch (kind) {
        case ShaderParamKind::float_:
            return "number";
        case ShaderParamKind::int_:
            return "whole number";
        case ShaderParamKind::bool_:
            return "true or false";
        case ShaderParamKind::color:
            return "color";
    }
    return "number";
}

// The kind word of the message when the value does not fit the setting, else nothing.
std::optional<std::string_view> misfit(const ShaderParam& param, const Value& value) {
    const ValueKind kind = kind_of(value);
    switch (param.kind) {
        case ShaderParamKind::float_:
        case ShaderParamKind::int_:
            if (const double* number = value_if<ValueKind::float_>(value)) {
                // Whatever the setting's kind, a value that is no finite number reads as one.
                return std::isfinite(*number) ? std::nullopt
                                              : std::optional<std::string_view>("number");
            }
            if (kind == ValueKind::int_) {
                return std::nullopt;
            }
            break;
        case ShaderParamKind::bool_:
            if (kind == ValueKind::bool_) {
                return std::nullopt;
            }
            break;
        case ShaderParamKind::color:
            if (kind == ValueKind::color) {
                return std::nullopt;
            }
            break;
    }
    return setting_kind_word(param.kind);
}

std::string declared_names(const ShaderHeader& header) {
    std::string names;
    for (const ShaderParam& param : header.params) {
        if (!names.empty()) {
            names += ", ";
        }
        names += param.name;
    }
    return names;
}

}  // namespace

std::string pack_choice_display_name(const PackChoice& choice) {
    return std::string(pack_transition_display_name(choice.id));
}

Result<void> check_pack_choice(const PackChoice& choice) {
    const PackTransitionHeaders& headers = pack_transition_headers();
    const auto found = headers.find(choice.id);
    if (found == headers.end()) {
        return fail("there's no pack transition \"" + choice.id + "\"");
    }
    const ShaderHeader& header = found->second;
    const std::string name = pack_choice_display_name(choice);
    for (const auto& [key, value] : choice.params) {
        if (header.params.empty()) {
            return fail(name + " has no settings");
        }
        const auto param = std::ranges::find(header.params, key, &ShaderParam::name);
        if (param == header.params.end()) {
            return fail(name + " has no setting \"" + key + "\" (it has " + declared_names(header) +
                        ")");
        }
        if (const auto word = misfit(*param, value)) {
            return fail(name + "'s \"" + key + "\" is a " + std::string(*word));
        }
    }
    return {};
}

const PackRules& pack_transition_rules() {
    static const PackRules rules{
        check_pack_choice,
        pack_transition_fits_layer,
        [](std::string_view id) { return std::string(pack_transition_display_name(id)); },
    };
    return rules;
}

}  // namespace tandra
