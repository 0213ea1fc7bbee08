#include "answers/live_records/destination_summary.h"

#include <variant>

namespace tandra {
namespace {

const std::string* string_member(const json::Value& object, std::string_view name) {
    const json::Value* member = object.find(name);
    return member ? member->if_string() : nullptr;
}

std::string text_or_empty(const json::Value& object, std::string_view name) {
    const std::string* text = string_member(object, name);
    return text ? *text : std::string();
}

std::optional<std::string> non_empty(const json::Value& object, std::string_view name) {
    const std::string* text = string_member(object, name);
    if (!text || text->empty()) return std::nullopt;
    return *text;
}

bool bool_member(const json::Value& object, std::string_view name) {
    const json::Value* member = object.find(name);
    const bool* value = member ? member->if_bool() : nullptr;
    return value && *value;
}

}  // namespace

std::optional<DestinationSummary> read_destination_summary(const json::Value& element) {
    if (!element.is_object()) return std::nullopt;
    const std::string* id = string_member(element, "id");
    if (!id) return std::nullopt;
    DestinationSummary summary;
    summary.id = *id;
    summary.name = text_or_empty(element, "name");
    summary.kind = text_or_empty(element, "kind");
    summary.platform = non_empty(element, "platform");
    summary.protocol = non_empty(element, "protocol");
    if (const std::string* kind = string_member(element, "kind"); !kind || *kind != "orbisk") {
        const std::string* mix = string_member(element, "audio_mix");
        summary.audio_mix = mix && *mix == "vod_safe" ? "vod_safe" : "full";
    }
    summary.status_id = non_empty(element, "status_id");
    if (const json::Value* layers = element.find("layers")) {
        if (const uint64_t* count = std::get_if<uint64_t>(&layers->data); count && *count > 0) {
            summary.layers = static_cast<uint32_t>(*count);
        }
    }
    summary.selected = bool_member(element, "selected");
    summary.live = bool_member(element, "live");
    return summary;
}

std::vector<DestinationSummary> read_destination_summaries(const json::Value& destinations) {
    std::vector<DestinationSummary> summaries;
    if (const json::Array* elements = destinations.if_array()) {
        for (const json::Value& element : *elements) {
            if (auto summary = read_destination_summary(element)) {
                summaries.push_back(std::move(*summary));
            }
        }
    }
    return summaries;
}

}  // namespace tandra
