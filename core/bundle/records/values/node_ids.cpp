#include "bundle/records/values/node_ids.h"

#include <chrono>
#include <random>

namespace tandra::bundle {

Uuid fresh_time_ordered_id() {
    thread_local std::mt19937_64 random{std::random_device{}()};
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const uint64_t ms =
        static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    Uuid id;
    for (int i = 0; i < 6; ++i) {
        id.bytes[i] = static_cast<uint8_t>(ms >> (8 * (5 - i)));
    }
    const uint64_t a = random();
    const uint64_t b = random();
    for (int i = 6; i < 16; ++i) {
        id.bytes[i] = static_cast<uint8_t>((i < 14 ? a : b) >> (8 * (i % 8)));
    }
    id.bytes[6] = static_cast<uint8_t>(0x70 | (id.bytes[6] & 0x0F));  // version 7
    id.bytes[8] = static_cast<uint8_t>(0x80 | (id.bytes[8] & 0x3F));  // RFC 9562 variant
    return id;
}

void fresh_ids_for(std::vector<Uuid> ids, IdTexts& into) {
    for (const Uuid& id : ids) {
        into.insert_or_assign(uuid_text(id), uuid_text(fresh_time_ordered_id()));
    }
}

void record_id_and_name(const json::Value& value, IdTexts& into) {
    if (!value.is_object()) {
        return;
    }
    const json::Value* id = value.find("id");
    const json::Value* name = value.find("name");
    if (id != nullptr && name != nullptr && id->is_string() && name->is_string()) {
        into.insert_or_assign(*id->if_string(), *name->if_string());
    }
}

void names_in_document_arrays(const json::Value& document, const std::vector<std::string>& members,
                              IdTexts& into) {
    if (!document.is_object()) {
        return;
    }
    for (const std::string& member : members) {
        const json::Value* found = document.find(member);
        const json::Array* elements = found != nullptr ? found->if_array() : nullptr;
        if (elements == nullptr) {
            continue;
        }
        for (const json::Value& element : *elements) {
            record_id_and_name(element, into);
        }
    }
}

}  // namespace tandra::bundle
