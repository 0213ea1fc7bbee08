#pragma once
// The small rules the emote picker, the 7TV feed, the picture loader and the raid search run
// over their lists: the emoji section's accent, removals by key or id, the cut of ranked search
// matches and the frames of an animated emote picture that are kept.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chat/records/emote_picker_records.h"

namespace tandra::chat {

inline constexpr std::string_view emoji_section_accent_colour = "#7DD3FC";
inline constexpr size_t picker_search_limit = 2000;

// "source|id", or "source|code" for an emote without id.
std::string emote_key(const PickEmote& emote);

// Appends the sections, each with the emoji accent.
void emoji_section_accent(std::vector<PickerSection>& sections,
                          std::vector<PickerSection> emoji_sections);
void remove_emote_key(std::vector<PickEmote>& emotes, std::string_view key);

// Removes every entry whose `id` equals `id`: live emotes of a 7TV set, raid candidates.
template <typename T>
void remove_with_id(std::vector<T>& list, std::string_view id) {
    std::erase_if(list, [&](const T& entry) { return entry.id == id; });
}

struct SearchMatch {
    uint64_t order = 0;  // the search's running number
    int64_t rank = 0;    // its matcher's value
    PickerHit hit;
};
// The first `n` matches of an already sorted list, located only.
std::vector<PickerHit> first_ranked_matches(std::vector<SearchMatch> matches, size_t n);

struct PictureFrame {
    std::vector<uint8_t> pixels;  // 4 bytes a pixel
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t delay_numerator = 0;  // display time in milliseconds, as a ratio
    uint32_t delay_denominator = 0;
};
struct TimedFrame {
    std::vector<uint8_t> pixels;
    uint32_t ms = 0;
    friend bool operator==(const TimedFrame&, const TimedFrame&) = default;
};
// The frames of the given size, each shown for its time in whole milliseconds; times under
// 20 ms (and a zero denominator) are shown for 100 ms, as browsers do.
std::vector<TimedFrame> timed_frames(std::vector<PictureFrame> frames, uint32_t width,
                                     uint32_t height);

}  // namespace tandra::chat
