#pragma once
// The fixed orders of the lists the core builds from a collection: the audio mixer's channels,
// the default-audio command batch, the capture sources the same-capture checks walk, the sources
// examined for duplicates and the rules of usage reports. Whoever receives such a list shows,
// sends or walks it in this order. Every sort is stable: entries equal on every key keep the
// order in which they were gathered. The code that gathers each list lives with its owner; the
// clip wall, alert page and camera audio lists are ordered where they are gathered.
//
// Texts compare in byte order (unsigned UTF-8 bytes, a prefix first, so "Zap" before "alert")
// or in case-folded order (the byte order of the full lower-case mappings, final sigma
// included); ids compare byte by byte.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/uuid.h"

namespace tandra {

// The key of the case-folded order: the text's full lower-case mapping.
std::string case_folded_key(std::string_view text);

// The mixer group of a source type, 0 to 3: 0 for "tandra.audio_" types, 2 for pages and chat
// ("tandra.browser...", "tandra.web...", "tandra.chat"), 3 for media ("tandra.media",
// "tandra.media.", "tandra.slideshow"), 1 for everything else.
uint8_t mixer_group_of_type(std::string_view type_id);

// The mixer channel of the transitions' own sound: fixed id, sort_order 0, group 3.
inline constexpr Uuid transitions_channel_id{{0x01, 0x92, 0xf3, 0xa0, 0x7a, 0x5e, 0x70, 0x00, 0x80,
                                              0x00, 0x74, 0x72, 0x61, 0x6e, 0x73, 0x69}};
inline constexpr std::string_view transitions_channel_name = "Transitions";
inline constexpr uint8_t transitions_channel_group = 3;

// What orders a mixer channel.
struct MixerChannelOrder {
    int32_t sort_order = 0;  // 0 or below: not placed
    uint8_t mixer_group = 1;
    std::string_view name;
};

// Placed channels first by position; the rest (positions 0 and below count as the largest
// position) by mixer group, then name in byte order.
// A caller's rank, when given, comes between the mixer group and the name.
using MixerChannelKey = std::tuple<int32_t, uint8_t, int64_t, std::string>;
MixerChannelKey mixer_channel_key(const MixerChannelOrder& order, int64_t rank = 0);
bool mixer_channel_before(const MixerChannelOrder& a, const MixerChannelOrder& b);

// Sorts `entries` stably by a key computed once per entry (`key_of(entry)`, compared with <).
template <typename T, typename KeyOf>
void stable_sort_by_key(std::vector<T>& entries, KeyOf key_of) {
    using Key = std::decay_t<std::invoke_result_t<KeyOf&, const T&>>;
    std::vector<std::pair<Key, size_t>> keys;
    keys.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        keys.emplace_back(key_of(std::as_const(entries[i])), i);
    }
    std::ranges::stable_sort(keys, [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<T> sorted;
    sorted.reserve(entries.size());
    for (const auto& [key, index] : keys) {
        sorted.push_back(std::move(entries[index]));
    }
    entries = std::move(sorted);
}

// The audio mixer's channels (gathered in ascending source id, then the transitions
// channel); `order_of(channel)` gives its MixerChannelOrder.
template <typename T, typename OrderOf>
void sort_mixer_channels(std::vector<T>& channels, OrderOf order_of) {
    stable_sort_by_key(channels,
                       [&](const T& channel) { return mixer_channel_key(order_of(channel)); });
}

// The same, with a caller's rank (`rank_of(channel)`, smaller first) before the name.
template <typename T, typename OrderOf, typename RankOf>
void sort_ranked_mixer_channels(std::vector<T>& channels, OrderOf order_of, RankOf rank_of) {
    stable_sort_by_key(channels, [&](const T& channel) {
        return mixer_channel_key(order_of(channel), rank_of(channel));
    });
}

// The default-audio command batch: every group creation before every other command,
// each side in its order of making.
template <typename T, typename IsGroupCreation>
void put_group_creations_first(std::vector<T>& commands, IsGroupCreation is_group_creation) {
    std::ranges::stable_partition(commands,
                                  [&](const T& command) { return is_group_creation(command); });
}

// The capture sources (gathered in ascending id): name case-folded, then id.
template <typename T, typename NameOf, typename IdOf>
void sort_capture_sources(std::vector<T>& sources, NameOf name_of, IdOf id_of) {
    stable_sort_by_key(sources, [&](const T& source) {
        return std::pair(case_folded_key(name_of(source)), Uuid(id_of(source)));
    });
}

// The sources examined for duplicates (gathered in ascending id): name case-folded
// alone, so names that fold alike keep their id order.
template <typename T, typename NameOf>
void sort_by_folded_name(std::vector<T>& sources, NameOf name_of) {
    stable_sort_by_key(sources, [&](const T& source) { return case_folded_key(name_of(source)); });
}

// The rules of usage reports (gathered in the collection's rule order): name in byte
// order alone.
template <typename T, typename NameOf>
void sort_by_name_bytes(std::vector<T>& rules, NameOf name_of) {
    stable_sort_by_key(rules, [&](const T& rule) { return std::string(name_of(rule)); });
}

}  // namespace tandra
