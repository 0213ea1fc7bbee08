#include "answers/reply_steps/reply_list_steps.h"

#include <algorithm>
#include <utility>

namespace tandra {

json::Array fill_unstarted_results(std::vector<std::optional<json::Value>> results) {
    json::Array out;
    out.reserve(results.size());
    for (std::optional<json::Value>& result : results) {
        if (result) {
            out.push_back(std::move(*result));
        } else {
            out.emplace_back(json::Object{{"error", json::Value("not started")}});
        }
    }
    return out;
}

std::vector<SearchedCategory> clear_empty_box_art(std::vector<SearchedCategory> categories) {
    for (SearchedCategory& category : categories) {
        if (category.picture && category.picture->empty()) {
            category.picture.reset();
        }
    }
    return categories;
}

std::vector<RaidTarget> raid_targets_on_channel(std::vector<RaidTarget> targets,
                                                std::string_view platform,
                                                std::string_view channel) {
    std::erase_if(targets, [&](const RaidTarget& target) {
        return std::ranges::none_of(target.linked, [&](const LinkedAccount& account) {
            return account.platform == platform && account.login == channel;
        });
    });
    return targets;
}

std::vector<std::string> names_not_held(std::vector<std::string> names,
                                        std::span<const std::string> held) {
    std::erase_if(names, [&](const std::string& name) {
        return std::ranges::find(held, name) != held.end();
    });
    return names;
}

}  // namespace tandra
