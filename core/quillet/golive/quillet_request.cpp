#include "quillet/golive/quillet_request.h"

#include <algorithm>

#include "base/unicode.h"

namespace tandra::quillet {
namespace {

const std::string* text_member(const json::Value& object, std::string_view key) {
    const json::Value* member = object.is_object() ? object.find(key) : nullptr;
    return member ? member->if_string() : nullptr;
}

// A whole number 0 or above; none for a negative, fractional or other value.
std::optional<uint64_t> whole_member(const json::Value& object, std::string_view key) {
    const json::Value* member = object.is_object() ? object.find(key) : nullptr;
    if (member == nullptr) {
        return std::nullopt;
    }
    if (const uint64_t* whole = std::get_if<uint64_t>(&member->data)) {
        return *whole;
    }
    return std::nullopt;
}

}  // namespace

bool has_visible_text(const std::string& text) {
    return !trim_white_space(text).empty();
}

QuilletRequest read_quillet_request(const json::Value& destination) {
    QuilletRequest request;
    const std::string* title = text_member(destination, "title");
    const std::string* category = text_member(destination, "category");
    if (title && category && has_visible_text(*title) && has_visible_text(*category)) {
        request.stream_info = StreamTitle{*title, *category};
    }
    if (const std::optional<uint64_t> kbps = whole_member(destination, "bitrate_kbps");
        kbps && *kbps > 0) {
        request.custom_kbps =
            clamp_top_kbps(static_cast<uint32_t>(std::min<uint64_t>(*kbps, max_top_kbps)));
    }
    if (const std::optional<uint64_t> layers = whole_member(destination, "layers")) {
        request.most_rungs = static_cast<uint32_t>(std::clamp<uint64_t>(*layers, 1, most_quality_rungs));
    }
    if (const std::optional<uint64_t> delay = whole_member(destination, "delay_secs")) {
        request.delay_secs = static_cast<uint32_t>(std::min<uint64_t>(*delay, max_quillet_delay_secs));
    }
    return request;
}

}  // namespace tandra::quillet
