#include "answers/category_answers.h"

namespace tandra {
namespace {

const std::string* text_member(const json::Value& value, std::string_view key) {
    const json::Value* member = value.find(key);
    return member != nullptr ? member->if_string() : nullptr;
}

json::Value copy_member(const json::Value& value, std::string_view key) {
    const json::Value* member = value.find(key);
    return member != nullptr ? *member : json::Value();
}

json::Value item(std::string id, std::string name, std::string art) {
    json::Object out;
    out.emplace("id", std::move(id));
    out.emplace("name", std::move(name));
    out.emplace("art", std::move(art));
    out.emplace("game", false);
    return json::Value(std::move(out));
}

}  // namespace

json::Value service_category_items(const json::Value& answer) {
    json::Array out;
    const json::Value* categories = answer.find("categories");
    const json::Array* list = categories != nullptr ? categories->if_array() : nullptr;
    if (list == nullptr) {
        return json::Value(std::move(out));
    }
    out.reserve(list->size());
    for (const json::Value& element : *list) {
        json::Object entry;
        entry.emplace("name", copy_member(element, "name"));
        entry.emplace("slug", copy_member(element, "slug"));
        const std::string* art = text_member(element, "imageUrl");
        if (art == nullptr) {
            art = text_member(element, "externalImageUrl");
        }
        entry.emplace("art", art != nullptr ? *art : std::string());
        const std::string* type = text_member(element, "categoryType");
        entry.emplace("game", type != nullptr && *type == "game");
        out.push_back(json::Value(std::move(entry)));
    }
    return json::Value(std::move(out));
}

json::Value twitch_category_items(std::span<const TwitchCategory> categories) {
    json::Array out;
    out.reserve(categories.size());
    for (const TwitchCategory& c : categories) {
        out.push_back(item(c.id, c.name, c.art));
    }
    return json::Value(std::move(out));
}

json::Value kick_category_items(std::span<const KickCategory> categories) {
    json::Array out;
    out.reserve(categories.size());
    for (const KickCategory& c : categories) {
        out.push_back(item(std::to_string(c.id), c.name, c.thumbnail));
    }
    return json::Value(std::move(out));
}

std::vector<SearchedCategory> kick_searched_categories(std::span<const KickCategory> categories) {
    std::vector<SearchedCategory> out;
    out.reserve(categories.size());
    for (const KickCategory& c : categories) {
        out.push_back({std::to_string(c.id), c.name,
                       c.thumbnail.empty() ? std::nullopt : std::optional<std::string>(c.thumbnail)});
    }
    return out;
}

std::vector<Category> searched_categories(const json::Value& answer) {
    std::vector<Category> out;
    const json::Value* member = answer.find("categories");
    const json::Array* elements = member != nullptr ? member->if_array() : nullptr;
    if (elements == nullptr) {
        return out;
    }
    for (const json::Value& element : *elements) {
        if (auto category = read_category(element)) {
            out.push_back(std::move(*category));
        }
    }
    return out;
}

}  // namespace tandra
