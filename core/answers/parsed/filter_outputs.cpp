#include "answers/parsed/filter_outputs.h"

namespace tandra {

namespace {

std::string text_member(const json::Object& object, std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end()) {
        return {};
    }
    const std::string* text = found->second.if_string();
    return text != nullptr ? *text : std::string{};
}

bool true_member(const json::Value& object, std::string_view key) {
    const json::Value* member = object.find(key);
    const bool* flag = member != nullptr ? member->if_bool() : nullptr;
    return flag != nullptr && *flag;
}

}  // namespace

std::vector<DeclaredFilterOutput> filter_output_list(const json::Array& elements) {
    std::vector<DeclaredFilterOutput> outputs;
    outputs.reserve(elements.size());
    for (const json::Value& element : elements) {
        DeclaredFilterOutput output;
        if (const json::Object* object = element.if_object(); object != nullptr) {
            output.key = text_member(*object, "key");
            output.label = text_member(*object, "label");
            output.when = text_member(*object, "when");
            output.live_only = true_member(element, "live_only");
        }
        outputs.push_back(std::move(output));
    }
    return outputs;
}

std::vector<DeclaredFilterOutput> declared_filter_outputs(const json::Value& catalogue,
                                                          std::string_view type_id) {
    const json::Value* sources = catalogue.find("sources");
    const json::Array* types = sources != nullptr ? sources->if_array() : nullptr;
    if (types == nullptr) {
        return {};
    }
    for (const json::Value& type : *types) {
        const json::Value* id = type.find("id");
        const std::string* id_text = id != nullptr ? id->if_string() : nullptr;
        if (id_text == nullptr || *id_text != type_id) {
            continue;
        }
        if (!true_member(type, "filter")) {
            return {};
        }
        const json::Value* schema = type.find("schema");
        const json::Value* outputs = schema != nullptr ? schema->find("outputs") : nullptr;
        const json::Array* list = outputs != nullptr ? outputs->if_array() : nullptr;
        return list != nullptr ? filter_output_list(*list) : std::vector<DeclaredFilterOutput>{};
    }
    return {};
}

}  // namespace tandra
