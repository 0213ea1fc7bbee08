#include "chat/seventv_set_changes.h"

#include <algorithm>

#include "chat/emote_service_requests.h"
#include "chat/lists/platform_records.h"

namespace tandra::chat {

namespace {

const std::string* old_emote_id(const json::Value& change) {
    const json::Value* id = inner_member(change, "old_value", "id");
    return id != nullptr ? id->if_string() : nullptr;
}

std::optional<ServiceEmote> new_emote(const json::Value& change) {
    const json::Value* value = change.find("value");
    return value != nullptr ? read_seventv_emote(*value) : std::nullopt;
}

size_t remove_emotes_with_id(std::vector<ServiceEmote>& emotes, std::string_view id) {
    return std::erase_if(emotes, [&](const ServiceEmote& emote) { return emote.id == id; });
}

}  // namespace

const json::Array& array_member(const json::Value& value, std::string_view name) {
    static const json::Array none;
    const json::Value* member = value.find(name);
    const json::Array* array = member != nullptr ? member->if_array() : nullptr;
    return array != nullptr ? *array : none;
}

const json::Value* inner_member(const json::Value& value, std::string_view outer,
                                std::string_view inner) {
    const json::Value* first = value.find(outer);
    return first != nullptr ? first->find(inner) : nullptr;
}

std::optional<SeventvSetUpdate> read_seventv_set_update(const json::Value& message) {
    const json::Value* type = inner_member(message, "d", "type");
    const json::Value* body = inner_member(message, "d", "body");
    if (type == nullptr || type->if_string() == nullptr || *type->if_string() != "emote_set.update" ||
        body == nullptr || !body->is_object()) {
        return std::nullopt;
    }
    const json::Value* id = body->find("id");
    if (id == nullptr || id->if_string() == nullptr) {
        return std::nullopt;
    }
    // The same arrays carry changes of the set's other fields: only its emotes' are kept.
    const auto emote_changes = [&](std::string_view name) {
        json::Array kept;
        for (const json::Value& change : array_member(*body, name)) {
            if (is_emote_change(change)) {
                kept.push_back(change);
            }
        }
        return kept;
    };
    return SeventvSetUpdate{*id->if_string(), emote_changes("pulled"), emote_changes("updated"),
                            emote_changes("pushed")};
}

bool apply_emote_set_changes(ServiceEmoteSet& set, const json::Array& pulled,
                             const json::Array& updated, const json::Array& pushed) {
    bool changed = false;
    for (const json::Value& change : pulled) {
        if (const std::string* id = old_emote_id(change)) {
            changed = remove_emotes_with_id(set.emotes, *id) > 0 || changed;
        }
    }
    for (const json::Value& change : updated) {
        std::optional<ServiceEmote> emote = new_emote(change);
        if (!emote) {
            continue;
        }
        const std::string* old_id = old_emote_id(change);
        const auto old = old_id == nullptr
                             ? set.emotes.end()
                             : std::ranges::find(set.emotes, *old_id, &ServiceEmote::id);
        if (old != set.emotes.end()) {
            *old = std::move(*emote);
        } else {
            set.emotes.push_back(std::move(*emote));
        }
        changed = true;
    }
    for (const json::Value& change : pushed) {
        std::optional<ServiceEmote> emote = new_emote(change);
        if (!emote) {
            continue;
        }
        remove_emotes_with_id(set.emotes, emote->id);
        set.emotes.push_back(std::move(*emote));
        changed = true;
    }
    if (changed) {
        set = make_emote_set(std::move(set.emotes));
    }
    return changed;
}

}  // namespace tandra::chat
