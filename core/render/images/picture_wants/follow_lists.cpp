#include "render/images/picture_wants/follow_lists.h"

#include <string_view>

#include "model/records/values/property_bag.h"

namespace tandra::render {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::vector<FollowList> follow_lists(const ModelState& snapshot) {
    std::vector<FollowList> lists;
    for (const auto& [id, source] : snapshot.sources) {
        const std::optional<std::string_view> follow = text_property(source->props, "follow");
        if (!follow) {
            continue;
        }
        FollowList list{id, {}};
        std::string_view rest = *follow;
        while (!rest.empty()) {
            const size_t comma = rest.find(',');
            if (auto listed = parse_uuid_opt(trimmed(rest.substr(0, comma)))) {
                list.listed.push_back(*listed);
            }
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        }
        if (!list.listed.empty()) {
            lists.push_back(std::move(list));
        }
    }
    return lists;
}

std::vector<Uuid> expand_follow_list(const ModelState& snapshot, const std::vector<Uuid>& ids,
                                     const SceneSourcesNow& scene_sources_now) {
    std::vector<Uuid> expanded;
    for (const Uuid& id : ids) {
        if (snapshot.scenes.find(id) == nullptr) {
            expanded.push_back(id);
        } else if (scene_sources_now) {
            const std::vector<Uuid> shown = scene_sources_now(id);
            expanded.insert(expanded.end(), shown.begin(), shown.end());
        }
    }
    return expanded;
}

}  // namespace tandra::render
