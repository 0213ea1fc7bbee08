#pragma once
// Stream information in its two forms: the stream-info automation's own (title, category, tags)
// and the streaming service's stream-info answer, with the category and the category pick they
// carry. Both records are called StreamInfo in messages, so each lives in its own namespace.

#include <concepts>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "json/read_error.h"
#include "json/record_describe.h"
#include "json/value.h"

namespace tandra {

// A stream category (a game or a topic) with its box art.
struct Category {
    std::string name;
    std::optional<std::string> slug;  // the platform's identifier of the category
    std::optional<std::string> art;   // the address of its box art
    bool game = false;

    friend bool operator==(const Category&, const Category&) = default;
};

template <std::same_as<Category> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Category", json::defaulted("name", &Self::name),
                        json::optional_defaulted("slug", &Self::slug),
                        json::optional_defaulted("art", &Self::art),
                        json::defaulted("game", &Self::game));
}

// A category the user picked, as the automation remembers it.
struct CategoryPick {
    std::string id;
    std::string name;
    std::optional<std::string> art;

    friend bool operator==(const CategoryPick&, const CategoryPick&) = default;
};

template <std::same_as<CategoryPick> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Pick", json::required("id", &Self::id),
                        json::required("name", &Self::name),
                        json::optional_defaulted("art", &Self::art));
}

namespace stream_automation {

// What the stream-info automation sets on a platform; {} is a whole record.
struct StreamInfo {
    std::string title;
    Category category;
    std::vector<std::string> tags;

    friend bool operator==(const StreamInfo&, const StreamInfo&) = default;
};

template <std::same_as<StreamInfo> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("StreamInfo", json::defaulted("title", &Self::title),
                        json::defaulted("category", &Self::category),
                        json::defaulted("tags", &Self::tags));
}

}  // namespace stream_automation

namespace orbisk {

// The streaming service's stream-info answer, under the member names the service sends.
struct StreamInfo {
    std::string title;
    std::optional<std::string> description;
    std::optional<std::string> category_slug;
    std::optional<std::string> category_name;
    std::vector<std::string> languages;
    std::vector<std::string> session_tags;
    std::optional<std::string> cover_url;

    friend bool operator==(const StreamInfo&, const StreamInfo&) = default;
};

template <std::same_as<StreamInfo> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("StreamInfo", json::defaulted("title", &Self::title),
                        json::optional_defaulted("description", &Self::description),
                        json::optional_defaulted("categorySlug", &Self::category_slug),
                        json::optional_defaulted("categoryName", &Self::category_name),
                        json::defaulted("languages", &Self::languages),
                        json::defaulted("sessionTags", &Self::session_tags),
                        json::optional_defaulted("coverUrl", &Self::cover_url));
}

}  // namespace orbisk

// From a parsed value: an object by member names, an array by position.
std::expected<Category, json::ReadError> read_category(const json::Value& value);
std::expected<CategoryPick, json::ReadError> read_category_pick(const json::Value& value);
std::expected<stream_automation::StreamInfo, json::ReadError> read_automation_stream_info(
    const json::Value& value);
std::expected<orbisk::StreamInfo, json::ReadError> read_service_stream_info(
    const json::Value& value);

}  // namespace tandra
