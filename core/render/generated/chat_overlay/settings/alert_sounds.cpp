#include "render/generated/chat_overlay/settings/alert_sounds.h"

#include <algorithm>

#include "base/unicode.h"

namespace tandra::chat_overlay {

namespace {
std::optional<std::string_view> sound_text(const Value& v) {
    if (const PropertyText* t = value_if<ValueKind::text>(v)) {
        return trim_white_space(t->text);
    }
    if (const PropertyPath* p = value_if<ValueKind::path>(v)) {
        return trim_white_space(p->text);
    }
    return std::nullopt;
}
}  // namespace

std::optional<std::string_view> alert_kind_word(ChatEventKind kind) {
    switch (kind) {
        case ChatEventKind::follow:
            return "follow";
        case ChatEventKind::sub:
        case ChatEventKind::resub:
        case ChatEventKind::gift_sub:
            return "sub";
        case ChatEventKind::support:
            return "support";
        case ChatEventKind::redemption:
            return "redemption";
        case ChatEventKind::raid:
            return "raid";
        case ChatEventKind::card:
            return "card";
        default:
            return std::nullopt;
    }
}

std::vector<std::string> alert_sound_files(const PropertyBag& bag) {
    std::vector<std::string> out;
    for (const auto& [key, value] : bag.values) {
        if (key != "alert_sound" && !key.starts_with("alert_sound.")) {
            continue;
        }
        std::optional<std::string_view> text = sound_text(value);
        if (!text || text->empty() || *text == "none") {
            continue;
        }
        if (std::find(out.begin(), out.end(), *text) == out.end()) {
            out.emplace_back(*text);
        }
    }
    return out;
}

std::optional<std::string> alert_sound_for_kind(const PropertyBag& bag, ChatEventKind kind) {
    std::optional<std::string_view> kind_word = alert_kind_word(kind);
    if (!kind_word) {
        return std::nullopt;
    }
    std::string key = "alert_sound." + std::string(*kind_word);
    if (const Value* v = find_property(bag, key)) {
        if (std::optional<std::string_view> text = sound_text(*v); text && !text->empty()) {
            if (*text == "none") {
                return std::nullopt;
            }
            return std::string(*text);
        }
    }
    if (const Value* v = find_property(bag, "alert_sound")) {
        if (std::optional<std::string_view> text = sound_text(*v); text && !text->empty()) {
            return std::string(*text);
        }
    }
    return std::nullopt;
}

}  // namespace tandra::chat_overlay
