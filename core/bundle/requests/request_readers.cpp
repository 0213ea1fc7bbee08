#include "bundle/requests/request_readers.h"

#include <cstdint>

namespace tandra::bundle {
namespace {

const json::Value* member_of(const json::Value& request, std::string_view member) {
    return request.is_object() ? request.find(member) : nullptr;
}

}  // namespace

std::expected<std::string, std::string> required_text(const json::Value& request,
                                                      std::string_view member) {
    if (auto text = optional_text(request, member)) {
        return std::move(*text);
    }
    return std::unexpected("no " + std::string(member) + " given");
}

std::optional<std::string> optional_text(const json::Value& request, std::string_view member) {
    const json::Value* value = member_of(request, member);
    const std::string* text = value == nullptr ? nullptr : value->if_string();
    if (text == nullptr || text->empty()) {
        return std::nullopt;
    }
    return *text;
}

std::vector<std::string> text_list(const json::Value& request, std::string_view member) {
    std::vector<std::string> texts;
    const json::Value* value = member_of(request, member);
    if (const json::Array* array = value == nullptr ? nullptr : value->if_array()) {
        for (const json::Value& element : *array) {
            if (const std::string* text = element.if_string()) {
                texts.push_back(*text);
            }
        }
    }
    return texts;
}

std::optional<Uuid> request_uuid(const json::Value& request, std::string_view member) {
    const json::Value* value = member_of(request, member);
    const std::string* text = value == nullptr ? nullptr : value->if_string();
    return text == nullptr ? std::nullopt : parse_uuid_opt(*text);
}

std::map<std::string, json::Value> json_object_to_map(const json::Value& request,
                                                      std::string_view member) {
    std::map<std::string, json::Value> out;
    const json::Value* value = member_of(request, member);
    if (const json::Object* object = value == nullptr ? nullptr : value->if_object()) {
        for (const auto& [key, element] : *object) {
            out.emplace(key, element);
        }
    }
    return out;
}

std::string base64_encode(std::string_view bytes) {
    static constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t at = 0;
    for (; at + 3 <= bytes.size(); at += 3) {
        const uint32_t group = static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 16 |
                               static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
                               static_cast<uint8_t>(bytes[at + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) {
            out += alphabet[(group >> shift) & 63];
        }
    }
    const size_t rest = bytes.size() - at;
    if (rest > 0) {
        uint32_t group = static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 16;
        if (rest == 2) {
            group |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8;
        }
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += rest == 2 ? alphabet[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace tandra::bundle
