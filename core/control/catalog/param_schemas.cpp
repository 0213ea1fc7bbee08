#include "control/catalog/param_schemas.h"

#include <cmath>
#include <string>
#include <variant>

#include "control/catalog/list_builders.h"

namespace tandra::control {

namespace {

json::Array enum_words(const std::vector<std::string_view>& words) {
    json::Array out;
    out.reserve(words.size());
    for (std::string_view word : words) {
        out.emplace_back(word);
    }
    return out;
}

json::Value finite_or_null(double bound) {
    return std::isfinite(bound) ? json::Value(bound) : json::Value();
}

json::Value layer_schema(const ParamSpec& spec) {
    json::Array alternatives;
    alternatives.push_back(
        json::Object{{"type", "string"},
                     {"minLength", 1},
                     {"description",
                      "The layer's id, or with scene the name of the source or scene it places."}});
    alternatives.push_back(
        json::Object{{"type", "integer"},
                     {"minimum", 1},
                     {"description", "The layer's per-scene number (scene_item_id), with scene."}});
    return json::Object{{"description", spec.description}, {"oneOf", std::move(alternatives)}};
}

// Step 1: the schema of the kind.
json::Value kind_schema(const ParamSpec& spec) {
    namespace k = param_kinds;
    const ParamKind& kind = spec.kind;
    if (std::holds_alternative<k::Layer>(kind)) {
        return layer_schema(spec);
    }
    if (std::holds_alternative<k::Filter>(kind)) {
        return reference_param_schema(spec, "its id, or its name together with owner");
    }
    if (std::holds_alternative<k::Destination>(kind)) {
        return reference_param_schema(spec, "its id from the destinations topic");
    }
    if (std::holds_alternative<k::GraphicsCard>(kind)) {
        return reference_param_schema(
            spec, "auto, or a card's key (pci:05:00.0) or name from the gpus topic");
    }
    if (std::holds_alternative<k::NetworkCard>(kind)) {
        return reference_param_schema(
            spec, "auto or none, or a card's key or name from the network topic");
    }
    if (names_studio_object(kind)) {
        return reference_param_schema(spec, "its id or name");
    }
    json::Object out{{"description", spec.description}};
    if (const auto* choice = std::get_if<k::Choice>(&kind)) {
        out["type"] = "string";
        out["enum"] = enum_words(choice->options);
    } else if (const auto* list = std::get_if<k::ChoiceList>(&kind)) {
        out["type"] = "array";
        out["items"] = json::Object{{"type", "string"}, {"enum", enum_words(list->options)}};
        out["uniqueItems"] = true;
    } else if (const auto* text = std::get_if<k::Text>(&kind)) {
        out["type"] = "string";
        if (text->max_length) {
            out["maxLength"] = *text->max_length;
        }
    } else if (const auto* texts = std::get_if<k::TextList>(&kind)) {
        out["type"] = "array";
        out["items"] = json::Object{{"type", "string"}};
        if (texts->max_items) {
            out["maxItems"] = *texts->max_items;
        }
    } else if (const auto* number = std::get_if<k::Number>(&kind)) {
        out["type"] = "number";
        out["minimum"] = finite_or_null(number->min);
        out["maximum"] = finite_or_null(number->max);
    } else if (const auto* integer = std::get_if<k::Integer>(&kind)) {
        out["type"] = "integer";
        out["minimum"] = integer->min;
        out["maximum"] = integer->max;
    } else if (std::holds_alternative<k::Bool>(kind)) {
        out["type"] = "boolean";
    }
    return out;
}

}  // namespace

json::Value reference_param_schema(const ParamSpec& spec, std::string_view how_to) {
    std::string description(spec.description);
    description += " Give ";
    description += how_to;
    description += ".";
    return json::Object{{"type", "string"}, {"minLength", 1}, {"description", description}};
}

json::Value param_schema(const ParamSpec& spec) {
    json::Value schema = kind_schema(spec);
    json::Object& out = *schema.if_object();
    // Step 2, by the parameter's name.
    if (spec.name == "value" && std::holds_alternative<param_kinds::Json>(spec.kind)) {
        json::Array types{"number", "boolean", "string", "array"};
        schema = json::Object{{"description", spec.description},
                              {"type", std::move(types)},
                              {"items", json::Object{{"type", "string"}}}};
    } else if (spec.name == "confirm") {
        out["const"] = true;
    } else if (spec.name == "commands") {
        out["type"] = "array";
        out["items"] =
            json::Object{{"type", "object"},
                         {"required", json::Array{"cmd"}},
                         {"properties", json::Object{{"cmd", json::Object{{"type", "string"}}}}}};
    }
    // Step 3.
    if (spec.default_value) {
        json::Value fallback = std::holds_alternative<bool>(*spec.default_value)
                                   ? json::Value(std::get<bool>(*spec.default_value))
                                   : json::Value(std::get<std::string_view>(*spec.default_value));
        (*schema.if_object())["default"] = std::move(fallback);
    }
    return schema;
}

json::Value request_param_properties(const std::vector<ParamSpec>& params) {
    json::Object properties;
    for (const ParamSpec& spec : params) {
        properties.insert_or_assign(std::string(spec.name), param_schema(spec));
    }
    return properties;
}

json::Value method_params_schema(const std::vector<ParamSpec>& params) {
    json::Array required;
    for (std::string& name : required_param_names(params)) {
        required.emplace_back(std::move(name));
    }
    return json::Object{{"$schema", draft_2020_12_meta_schema},
                        {"type", "object"},
                        {"properties", request_param_properties(params)},
                        {"required", std::move(required)},
                        {"additionalProperties", false}};
}

json::Value state_shape_schema(const StateLink& link) {
    json::Value type;
    if (link.shape == "any") {
        type = json::Array{"number", "boolean", "string", "null"};
    } else if (link.shape == "bool") {
        type = "boolean";
    } else if (link.shape == "number") {
        type = json::Array{"number", "null"};
    } else if (link.shape == "string") {
        type = json::Array{"string", "null"};
    } else {
        type = "object";
    }
    return json::Object{{"type", std::move(type)}, {"description", link.description}};
}

}  // namespace tandra::control
