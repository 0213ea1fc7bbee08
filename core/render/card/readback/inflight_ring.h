#pragma once
// The read-backs in flight, oldest first, each waiting for its result under the id its
// submission gave it.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>

namespace tandra::render {

template <typename Result>
struct InflightReadback {
    uint64_t id = 0;
    std::optional<Result> result;  // absent until there is something to hand out
};

// Takes the entry with `id` out (the others keep their order) and gives its result; none when
// no entry has the id, or when it held no result (it is removed all the same).
template <typename Result>
std::optional<Result> take_inflight(std::deque<InflightReadback<Result>>& ring, uint64_t id) {
    const auto found = std::find_if(ring.begin(), ring.end(),
                                    [id](const InflightReadback<Result>& e) { return e.id == id; });
    if (found == ring.end()) {
        return std::nullopt;
    }
    std::optional<Result> result = std::move(found->result);
    ring.erase(found);  // the deque moves whichever side is shorter
    return result;
}

}  // namespace tandra::render
