#include "chat/lists/picker_lists.h"

namespace tandra::chat {

std::string emote_key(const PickEmote& emote) {
    return emote.source + "|" + (emote.id.empty() ? emote.code : emote.id);
}

void emoji_section_accent(std::vector<PickerSection>& sections,
                          std::vector<PickerSection> emoji_sections) {
    for (PickerSection& section : emoji_sections) {
        section.accent = std::string(emoji_section_accent_colour);
        sections.push_back(std::move(section));
    }
}

void remove_emote_key(std::vector<PickEmote>& emotes, std::string_view key) {
    std::erase_if(emotes, [&](const PickEmote& emote) { return emote_key(emote) == key; });
}

std::vector<PickerHit> first_ranked_matches(std::vector<SearchMatch> matches, size_t n) {
    std::vector<PickerHit> hits;
    for (size_t i = 0; i < matches.size() && i < n; ++i) {
        hits.push_back(std::move(matches[i].hit));
    }
    return hits;
}

std::vector<TimedFrame> timed_frames(std::vector<PictureFrame> frames, uint32_t width,
                                     uint32_t height) {
    std::vector<TimedFrame> kept;
    for (PictureFrame& frame : frames) {
        if (frame.width != width || frame.height != height) {
            continue;
        }
        uint32_t ms = 100;
        if (frame.delay_denominator != 0) {
            ms = frame.delay_numerator / frame.delay_denominator;
            if (ms < 20) {
                ms = 100;
            }
        }
        kept.push_back({std::move(frame.pixels), ms});
    }
    return kept;
}

}  // namespace tandra::chat
