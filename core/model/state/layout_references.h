#pragma once
// Two queries the remote-control side runs over the model: how many scene layers point at any
// of a set of scenes, passing over one canvas's layouts; and the entries of a map keyed by
// (first id, second id) whose second id is not a given one, each as its first id's text and the
// value's state form.

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "base/uuid.h"
#include "json/value.h"
#include "model/state/model_state.h"

namespace tandra {

// `total` plus the layers of the remaining layouts [from, to), other than the one keyed
// `excluded`, that show a scene in `ids`.
size_t count_referencing_items(std::map<Uuid, SceneLayout>::const_iterator from,
                               std::map<Uuid, SceneLayout>::const_iterator to,
                               const Uuid& excluded, const std::set<Uuid>& ids, size_t total);
// The same over every layout of every scene.
size_t count_referencing_items(const IdMap<Scene>& scenes, const Uuid& excluded,
                               const std::set<Uuid>& ids, size_t total);

// The next entry of [at, end) whose second id differs from `given`, as (its first id in the
// hyphenated text form, `state_of(value)`), moving `at` past it; none when the range ends.
template <typename Iterator, typename StateOf>
std::optional<std::pair<std::string, json::Value>> next_other_entry(Iterator& at, Iterator end,
                                                                   const Uuid& given,
                                                                   StateOf&& state_of) {
    for (; at != end; ++at) {
        const auto& [key, value] = *at;
        if (key.second == given) {
            continue;
        }
        std::pair<std::string, json::Value> out{uuid_text(key.first), state_of(value)};
        ++at;
        return out;
    }
    return std::nullopt;
}

}  // namespace tandra
