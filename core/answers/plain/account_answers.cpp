#include "answers/plain/account_answers.h"

#include <algorithm>

#include "base/unicode.h"

namespace tandra {

std::optional<std::string> signed_in_account_id(const json::Value& element) {
    if (!element.is_object()) {
        return std::nullopt;
    }
    const json::Value* signed_in = element.find("signed_in");
    const bool* yes = signed_in == nullptr ? nullptr : signed_in->if_bool();
    const json::Value* id = element.find("id");
    const std::string* text = id == nullptr ? nullptr : id->if_string();
    if (yes == nullptr || !*yes || text == nullptr) {
        return std::nullopt;
    }
    return *text;
}

std::optional<std::string> new_signed_in_account_id(const json::Value& element,
                                                    const std::vector<std::string>& known) {
    std::optional<std::string> id = signed_in_account_id(element);
    if (id && std::find(known.begin(), known.end(), *id) != known.end()) {
        return std::nullopt;
    }
    return id;
}

std::optional<CategoryAnswer> category_answer(const json::Value& element) {
    if (!element.is_object()) {
        return std::nullopt;
    }
    const json::Value* slug = element.find("slug");
    const json::Value* name = element.find("name");
    if (slug == nullptr || !slug->is_string() || name == nullptr || !name->is_string()) {
        return std::nullopt;
    }
    const json::Value* image = element.find("imageUrl");
    std::optional<std::string> image_url;
    if (image != nullptr && image->is_string()) {
        image_url = *image->if_string();
    }
    return CategoryAnswer{*slug->if_string(), *name->if_string(), std::move(image_url)};
}

std::string category_search_form(std::string_view name) {
    std::string kept;
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(name, pos)) {
        if (is_alphabetic(*c) || is_number(*c)) {
            append_utf8(kept, *c);
        }
    }
    return to_lower(kept);
}

std::vector<CategoryAnswer> filter_categories(const std::vector<StoredCategory>& stored,
                                              std::string_view query) {
    std::vector<CategoryAnswer> kept;
    for (const StoredCategory& category : stored) {
        if (query.empty() ||
            category_search_form(category.name).find(query) != std::string::npos) {
            kept.push_back(CategoryAnswer{category.slug, category.name, std::nullopt});
        }
    }
    return kept;
}

}  // namespace tandra
