#pragma once
// The collection rule the feature answers share: walk a source once in its own order, do each
// element's work, skip what the work gives nothing for, and keep the rest in source order. The
// element work belongs to the feature; these steps decide only what is kept and how room is
// taken (one slot per element when every element gives one item; otherwise nothing until the
// first item is kept, so an empty result allocates nothing).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace tandra {

// Room a kept-items list takes at its first item: four, or what an element step announced plus
// one when that is more.
inline size_t first_room(size_t announced) {
    return std::max<size_t>(4, announced + 1);
}

// One item per element, in order.
template <typename Source, typename Work>
auto collect_each(const Source& source, Work&& work) {
    using Item = std::decay_t<decltype(work(*std::begin(source)))>;
    std::vector<Item> out;
    out.reserve(std::size(source));
    for (const auto& element : source) {
        out.push_back(work(element));
    }
    return out;
}

// The items the work gives (an optional each), skipping the elements it gives nothing for.
template <typename Source, typename Work>
auto collect_kept(const Source& source, Work&& work) {
    using Item = typename std::decay_t<decltype(work(*std::begin(source)))>::value_type;
    std::vector<Item> out;
    for (const auto& element : source) {
        auto item = work(element);
        if (!item) {
            continue;
        }
        if (out.capacity() == 0) {
            out.reserve(first_room(0));
        }
        out.push_back(std::move(*item));
    }
    return out;
}

// How an element step's results take room: up front (room for what it announces, at least four)
// or at the first item kept.
enum class StepRoom : uint8_t { up_front, at_first_item };

// Everything an element step yields until it reports the end. The step has `next()`, giving an
// optional item (none is the end), and `announced()`, how many items it expects to give.
template <typename Step>
auto collect_yielded(Step& step, StepRoom room) {
    using Item = typename std::decay_t<decltype(step.next())>::value_type;
    std::vector<Item> out;
    if (room == StepRoom::up_front) {
        out.reserve(std::max<size_t>(4, step.announced()));
    }
    while (auto item = step.next()) {
        if (out.capacity() == 0) {
            out.reserve(first_room(step.announced()));
        }
        out.push_back(std::move(*item));
    }
    return out;
}

// Each record expanded into its own list, the lists joined in record order.
template <typename Source, typename Expand>
auto joined_expansions(const Source& source, Expand&& expand) {
    using Item = typename std::decay_t<decltype(expand(*std::begin(source)))>::value_type;
    std::vector<Item> out;
    for (const auto& record : source) {
        auto items = expand(record);
        if (items.empty()) {
            continue;
        }
        if (out.capacity() == 0) {
            out.reserve(first_room(0));
        }
        out.insert(out.end(), std::make_move_iterator(items.begin()),
                   std::make_move_iterator(items.end()));
    }
    return out;
}

// "Kick", "Tandra", "Orbisk", "Twitch", "YouTube", "Owncast" for the platforms the studio knows by
// name; any other key is shown as it is.
std::string platform_display_name(std::string_view key);
std::vector<std::string> platform_display_names(std::span<const std::string> keys);

}  // namespace tandra
