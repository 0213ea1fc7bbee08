#include "import-obs/encrypted_collection.h"

#include <vector>

namespace tandra {

bool is_sops_encrypted_value(std::string_view text) {
    constexpr std::string_view start = "ENC[AES256_GCM,";
    return text.size() > start.size() && text.starts_with(start) && text.ends_with(']');
}

bool is_sops_encrypted_collection(const json::Value& root) {
    const json::Object* members = root.if_object();
    if (members == nullptr || !members->contains("sops")) {
        return false;
    }
    // Walked with a list of its own: a deep file never runs out of stack.
    std::vector<const json::Value*> pending;
    for (const auto& [key, value] : *members) {
        if (key != "sops") {
            pending.push_back(&value);
        }
    }
    while (!pending.empty()) {
        const json::Value* value = pending.back();
        pending.pop_back();
        if (const std::string* text = value->if_string()) {
            if (is_sops_encrypted_value(*text)) {
                return true;
            }
        } else if (const json::Array* items = value->if_array()) {
            for (const json::Value& item : *items) {
                pending.push_back(&item);
            }
        } else if (const json::Object* fields = value->if_object()) {
            for (const auto& field : *fields) {
                pending.push_back(&field.second);
            }
        }
    }
    return false;
}

}  // namespace tandra
