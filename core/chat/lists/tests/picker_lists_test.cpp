#include "chat/lists/picker_lists.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tandra::chat {
namespace {

PickEmote emote(std::string source, std::string id, std::string code) {
    PickEmote e;
    e.source = std::move(source);
    e.id = std::move(id);
    e.code = std::move(code);
    return e;
}

TEST(PickerLists, KeysAndRemovals) {
    EXPECT_EQ(emote_key(emote("twitch", "", "LUL")), "twitch|LUL");
    EXPECT_EQ(emote_key(emote("twitch", "25", "LUL")), "twitch|25");
    std::vector<PickEmote> recent = {emote("7tv", "1", "a"), emote("7tv", "", "1"),
                                     emote("bttv", "1", "b"), emote("7tv", "1", "c")};
    remove_emote_key(recent, "7tv|9");
    EXPECT_EQ(recent.size(), 4u);
    remove_emote_key(recent, "7tv|1");
    EXPECT_THAT(recent, ::testing::ElementsAre(emote("bttv", "1", "b")));

    struct Live {
        std::string id;
        std::string name;
    };
    std::vector<Live> live = {{"a", "x"}, {"b", "y"}, {"a", "z"}};
    remove_with_id(live, "a");
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].name, "y");
}

TEST(PickerLists, EmojiAccentAndRankedCut) {
    PickerSection own;
    own.key = "global";
    own.accent = "#111111";
    PickerSection emoji;
    emoji.key = "emoji";
    emoji.accent = "#222222";
    std::vector<PickerSection> sections = {own};
    emoji_section_accent(sections, {emoji});
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].accent, "#111111");
    EXPECT_EQ(sections[1].accent, "#7DD3FC");

    std::vector<SearchMatch> matches;
    for (uint64_t i = 0; i < 2500; ++i) {
        matches.push_back({i, -static_cast<int64_t>(i), PickerHit{"kick", 0, i}});
    }
    const std::vector<PickerHit> kept = first_ranked_matches(matches, picker_search_limit);
    ASSERT_EQ(kept.size(), 2000u);
    EXPECT_EQ(kept.back().emote, 1999u);
    EXPECT_EQ(first_ranked_matches({matches.begin(), matches.begin() + 5}, 2000).size(), 5u);
}

TEST(PickerLists, TimedFrames) {
    const auto frame = [](uint32_t width, uint8_t mark, uint32_t num, uint32_t den) {
        return PictureFrame{std::vector<uint8_t>(width * 2 * 4, mark), width, 2, num, den};
    };
    const auto kept =
        timed_frames({frame(3, 1, 10, 1), frame(2, 2, 20, 1), frame(3, 3, 20, 1), frame(3, 4, 0, 1),
                      frame(3, 5, 1, 0), frame(3, 6, 100, 3), frame(3, 7, 39, 2)},
                     3, 2);
    std::vector<std::pair<uint8_t, uint32_t>> got;
    for (const TimedFrame& f : kept) {
        got.emplace_back(f.pixels.front(), f.ms);
    }
    EXPECT_THAT(got,
                ::testing::ElementsAre(
                    std::pair<uint8_t, uint32_t>{1, 100}, std::pair<uint8_t, uint32_t>{3, 20},
                    std::pair<uint8_t, uint32_t>{4, 100}, std::pair<uint8_t, uint32_t>{5, 100},
                    std::pair<uint8_t, uint32_t>{6, 33}, std::pair<uint8_t, uint32_t>{7, 100}));
}

}  // namespace
}  // namespace tandra::chat
