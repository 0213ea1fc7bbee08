#pragma once
// Category search items of the stream-information request, and the push of one title and
// category to every signed-in account of a platform.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "answers/parsed/stream_info.h"
#include "answers/replies/stream_info_records.h"
#include "json/value.h"

namespace tandra {

struct TwitchCategory {
    std::string id;
    std::string name;
    std::string art;  // the box art's address
};

// The stream-info automation's category record: the members a search fills.
struct SearchedCategory {
    std::string id;
    std::string name;
    std::optional<std::string> picture;

    friend bool operator==(const SearchedCategory&, const SearchedCategory&) = default;
};

// One item per element of the service answer's "categories" array, whatever its kind.
json::Value service_category_items(const json::Value& answer);
json::Value twitch_category_items(std::span<const TwitchCategory> categories);
json::Value kick_category_items(std::span<const KickCategory> categories);
std::vector<SearchedCategory> kick_searched_categories(std::span<const KickCategory> categories);

// The categories of a platform's search answer that read, in order; none when its "categories"
// member is missing or not an array.
std::vector<Category> searched_categories(const json::Value& answer);

// The categories that pass the platform's test for what the user typed, in order; with nothing
// typed every category passes and the test is not asked.
template <typename Record, typename Test>
std::vector<Record> categories_matching(std::span<const Record> categories, std::string_view typed,
                                        Test&& passes) {
    std::vector<Record> out;
    for (const Record& category : categories) {
        if (typed.empty() || passes(typed, category)) {
            out.push_back(category);
        }
    }
    return out;
}

// A platform's signed-in accounts, by account key, behind the table's named lock ("youtube",
// "kick"). Clients are shared so an update can run after the lock is released.
template <typename Client>
struct AccountTable {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Client>> accounts;
};

struct StreamInfoPush {
    std::optional<std::string> title;
    std::optional<std::string> category;
    std::optional<std::string> tags;
};

// Per account: success, or the platform's message.
using AccountOutcome = std::pair<std::string, Result<void>>;

// Pushes to every account. The table's lock is held only to copy the keys and clients: a network
// call under it would stall every other user of the table for as long as the platform takes.
template <typename Client>
std::vector<AccountOutcome> push_to_accounts(
    AccountTable<Client>& table, const StreamInfoPush& push,
    const std::function<Result<void>(Client&, const StreamInfoPush&)>& update) {
    std::vector<std::pair<std::string, std::shared_ptr<Client>>> copies;
    {
        std::lock_guard lock(table.mutex);
        copies.assign(table.accounts.begin(), table.accounts.end());
    }
    std::vector<AccountOutcome> out;
    out.reserve(copies.size());
    for (auto& [key, client] : copies) {
        out.emplace_back(key, update(*client, push));
    }
    return out;
}

}  // namespace tandra
