#pragma once
// The category picked on each platform for each shared category, and bringing a platform's
// title, category and tags into the shared record. These run inside a store visit.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "automation/stream_info/stream_info.h"
#include "json/value.h"

namespace tandra {

// Remembers that `pick` is the shared category `name` on `platform`; writes the categories file
// when the pick is new or different. A name that folds to nothing, or a pick without an id,
// changes nothing. A given, non-empty slug becomes the entry's slug.
void remember_pick(StreamInfoBook& book, std::string_view name,
                   const std::optional<std::string>& slug, std::string_view platform, Pick pick);
std::optional<Pick> remembered_pick(const StreamInfoBook& book, std::string_view name,
                                    std::string_view platform);

// What a platform's category list offers for a name.
struct MatchFound {
    Pick pick;
};
struct MatchAsk {
    std::vector<Pick> candidates;  // the first six of the list
};
struct MatchNone {};
using CategoryMatch = std::variant<MatchFound, MatchAsk, MatchNone>;

// The first candidate whose name folds like `name`; else ask with the first six; none when
// `name` folds to nothing.
CategoryMatch match_pick_by_name(std::string_view name, const std::vector<Pick>& candidates);

// {"found": pick}, {"ask": [picks]} or {"none": true}; a pick as {"art"?, "id", "name"}.
json::Value category_match_json(const CategoryMatch& match);
json::Value pick_to_json(const Pick& pick);
json::Value picks_to_json(const std::vector<Pick>& picks);

// Takes the named fields ("title", "category", "tags") of a platform's reading into the record
// (in memory; the caller keeps the file). A category the remembered picks know for the platform
// becomes that shared category; a new category name replaces the record's; the platform's id is
// remembered as its pick for the (possibly new) shared category.
void apply_platform_info(StreamInfoBook& book, std::string_view platform,
                         const StreamInfoSeen& reading, const std::vector<std::string>& fields);

}  // namespace tandra
