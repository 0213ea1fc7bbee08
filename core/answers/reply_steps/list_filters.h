#pragma once
// List steps several C entries share before they answer. Each keeps the order of what it keeps;
// a filter removes in place and lets go of what it removes.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tandra {

// A text for a C caller: the text itself, or empty when it holds a NUL byte (a C string would
// end early and show only its head).
std::string to_c_text_or_empty(std::string_view text);

// The graphics-card entry's index 99 apart from the others: every element equal to 99 first,
// every other element second, each in input order.
struct SplitIndices {
    std::vector<uint64_t> nines;
    std::vector<uint64_t> others;
};
SplitIndices split_off_index_99(std::span<const uint64_t> indices);

// A list entry that begins with a name and a value.
struct NamedValueText {
    std::string name;
    std::string value;

    friend bool operator==(const NamedValueText&, const NamedValueText&) = default;
};

// Appends the value of every entry named exactly "YouTube" (no case folding, no trimming).
void youtube_entry_values(std::span<const NamedValueText> entries, std::vector<std::string>& out);

// Reads one destination's stored "youtube-stream" key: none when it has none or an empty one.
using YoutubeKeyReader = std::function<std::optional<std::string>(const std::string& destination)>;

// Appends the stored stream key of every YouTube destination in `destinations` (a map by id) but
// `asking`, in map order. The asking destination is passed over before any read, so its own slot
// is never read; a destination without a key adds nothing.
template <typename DestinationMap>
void other_youtube_stream_keys(const DestinationMap& destinations, std::string_view asking,
                               const YoutubeKeyReader& read_key, std::vector<std::string>& out) {
    for (const auto& [id, state] : destinations) {
        if (std::string_view(id) == asking) {
            continue;
        }
        if (std::optional<std::string> key = read_key(id)) {
            out.push_back(std::move(*key));
        }
    }
}

// Removes every entry whose key is `key`, letting go of its handle.
template <typename Handle>
void remove_entries_with_key(std::vector<std::pair<std::shared_ptr<Handle>, uint64_t>>& entries,
                             uint64_t key) {
    std::erase_if(entries, [key](const auto& entry) { return entry.second == key; });
}

// Removes every handle whose renderer is gone (an empty handle among them).
template <typename Renderer>
void prune_dead_renderers(std::vector<std::weak_ptr<Renderer>>& renderers) {
    std::erase_if(renderers,
                  [](const std::weak_ptr<Renderer>& handle) { return handle.expired(); });
}

// Removes every text that is empty once white space is trimmed from both ends.
void remove_blank_texts(std::vector<std::string>& texts);

// Two texts and an optional third, as the capture-health and encoder-memory lists hold them.
struct TwoTextsAndNote {
    std::string first;
    std::string second;
    std::optional<std::string> note;

    friend bool operator==(const TwoTextsAndNote&, const TwoTextsAndNote&) = default;
};

// Removes every record equal to `record`: both texts equal and the notes both absent or both
// present and equal.
void remove_equal_records(std::vector<TwoTextsAndNote>& records, const TwoTextsAndNote& record);

// Removes every entry whose name is `name`.
void remove_named_entries(std::vector<NamedValueText>& entries, std::string_view name);

}  // namespace tandra
