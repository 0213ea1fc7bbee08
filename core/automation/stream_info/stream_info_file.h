#pragma once
// "stream-info.json", the file that keeps the studio's stream information across restarts: the
// shared record, what each platform last showed, the platform each scene collection follows and
// the platforms left alone. Written pretty with a fixed member order, members that hold nothing
// left out, through a temporary file renamed over the old one, so a failed write never leaves
// half a file.

#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answers/parsed/stream_info.h"
#include "base/file_text.h"  // save_file_atomically, for the stream-info store

namespace tandra {

inline constexpr const char* stream_info_file_name = "stream-info.json";

// What one platform showed when last read; an absent member is not known, never empty.
struct StreamInfoSeen {
    std::optional<std::string> title;
    std::optional<std::string> category_id;
    std::optional<std::string> category_name;
    std::optional<std::vector<std::string>> tags;

    friend bool operator==(const StreamInfoSeen&, const StreamInfoSeen&) = default;
};

template <std::same_as<StreamInfoSeen> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Seen", json::optional_defaulted("title", &Self::title),
                        json::optional_defaulted("category_id", &Self::category_id),
                        json::optional_defaulted("category_name", &Self::category_name),
                        json::optional_defaulted("tags", &Self::tags));
}

// The whole of the file.
struct SavedStreamInfo {
    stream_automation::StreamInfo record;
    std::map<std::string, StreamInfoSeen> platforms;  // by platform key
    std::map<std::string, std::string> follow;        // collection name to platform key
    std::vector<std::string> off;                     // platform keys left alone

    friend bool operator==(const SavedStreamInfo&, const SavedStreamInfo&) = default;
};

template <std::same_as<SavedStreamInfo> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Saved", json::defaulted("record", &Self::record),
                        json::defaulted("platforms", &Self::platforms),
                        json::defaulted("follow", &Self::follow),
                        json::defaulted("off", &Self::off));
}

// The file's text: an object or its members in order as an array; the reader's message when
// it is not one.
std::expected<SavedStreamInfo, std::string> read_saved_stream_info(std::string_view text);
std::string saved_stream_info_text(const SavedStreamInfo& saved);

// ---- "stream-info-categories.json": the category picked on each platform for a shared one ----

inline constexpr const char* stream_info_categories_file_name = "stream-info-categories.json";

using Pick = CategoryPick;

struct Remembered {
    std::string name;  // the shared category's name, trimmed
    std::optional<std::string> slug;
    std::map<std::string, Pick> picks;  // by platform key

    friend bool operator==(const Remembered&, const Remembered&) = default;
};

template <std::same_as<Remembered> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Remembered", json::required("name", &Self::name),
                        json::optional_defaulted("slug", &Self::slug),
                        json::defaulted("picks", &Self::picks));
}

// By the fold key of the shared name.
using RememberedCategories = std::map<std::string, Remembered>;

std::expected<RememberedCategories, std::string> read_remembered_categories(std::string_view text);
std::string remembered_categories_text(const RememberedCategories& categories);

}  // namespace tandra
