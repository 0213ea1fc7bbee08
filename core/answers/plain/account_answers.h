#pragma once
// Readers of single elements of account and category answers: each yields one value or leaves
// the element out, and callers keep the input order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace tandra {

// The "id" text of an object whose "signed_in" is exactly true.
std::optional<std::string> signed_in_account_id(const json::Value& element);
// The same, unless the id is already among `known` (exact comparison).
std::optional<std::string> new_signed_in_account_id(const json::Value& element,
                                                    const std::vector<std::string>& known);

struct CategoryAnswer {
    std::string slug;
    std::string name;
    std::optional<std::string> image_url;
    friend bool operator==(const CategoryAnswer&, const CategoryAnswer&) = default;
};

// {"slug", "name", "imageUrl"?}: both texts required; an image that is no text is absent.
std::optional<CategoryAnswer> category_answer(const json::Value& element);

// The name's letters and digits, lower-cased: what a category search matches against.
std::string category_search_form(std::string_view name);

struct StoredCategory {
    std::string slug;
    std::string name;
};
// The stored categories whose search form holds the query (an empty query keeps all), as
// answers without an image.
std::vector<CategoryAnswer> filter_categories(const std::vector<StoredCategory>& stored,
                                              std::string_view query);

}  // namespace tandra
