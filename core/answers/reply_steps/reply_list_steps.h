#pragma once
// The list steps of the go-live answer, the category search, the raid list and the chat store's
// names. None can fail; each keeps the order of what it keeps.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "answers/category_answers.h"
#include "answers/replies/raid_records.h"
#include "json/value.h"

namespace tandra {

// One value per destination: its result as it came, or {"error":"not started"} where its start
// gave none. A result that is JSON null stays null.
json::Array fill_unstarted_results(std::vector<std::optional<json::Value>> results);

// The categories with an empty picture address made absent; the rest unchanged.
std::vector<SearchedCategory> clear_empty_box_art(std::vector<SearchedCategory> categories);

// The raid targets with an account on `platform` named `channel`, both compared exactly.
std::vector<RaidTarget> raid_targets_on_channel(std::vector<RaidTarget> targets,
                                                std::string_view platform,
                                                std::string_view channel);

// The names that none of `held` equals exactly; duplicates in `names` all stay or all go.
std::vector<std::string> names_not_held(std::vector<std::string> names,
                                        std::span<const std::string> held);

}  // namespace tandra
