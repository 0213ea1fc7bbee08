#include "chat/raid/stream_likeness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tandra::chat {
namespace {

StreamDescription named(std::string login, std::string category = "", std::string title = "") {
    return {std::move(login), "", std::move(category), std::move(title)};
}

TEST(StreamLikeness, NamesByKeyBaseAndDistance) {
    struct Case {
        std::string a;
        std::string b;
        NameMatch match;
        float name_score;
    };
    const Case cases[] = {
        {"Bob", "BOB!", NameMatch::same, 1.0f},
        {"xXShadowKnightXx", "shadowknight_ttv", NameMatch::nearly_same, 0.92f},
        {"Ann", "ann_tv", NameMatch::similar, 0.64f},
        {"abcdefghij", "abcdefghik", NameMatch::similar, 0.72f},
        {"abcd", "abce", NameMatch::different, 0.0f},
        {"ab", "ab", NameMatch::different, 0.0f},
    };
    for (const Case& c : cases) {
        const StreamLikeness likeness = compare_streams(named(c.a), named(c.b), false);
        EXPECT_EQ(likeness.name, c.match) << c.a << " / " << c.b;
        // Without categories or titles the score is half the name score.
        EXPECT_NEAR(likeness.score, 0.5f * c.name_score, 1e-5) << c.a << " / " << c.b;
    }
    // The best of the four name pairs counts: here the display names.
    const StreamLikeness display =
        compare_streams({"x1", "Luna", "", ""}, {"y2", "luna", "", ""}, false);
    EXPECT_EQ(display.name, NameMatch::same);
}

TEST(StreamLikeness, CategoriesAndTitles) {
    EXPECT_EQ(compare_streams(named("bob"), named("bob"), false).category, CategoryMatch::unknown);
    EXPECT_EQ(compare_streams(named("bob", "Just Chatting"), named("bob", "just-chatting"), false)
                  .category,
              CategoryMatch::same);

    const TitleSimilarity titles =
        title_similarity("Speedrun any% practice", "any% speedrun practice!!");
    EXPECT_EQ(titles.shared, 3u);
    EXPECT_FLOAT_EQ(titles.score, 1.0f);
    EXPECT_EQ(title_similarity("", "anything here").shared, 0u);

    // One shared word never counts, whatever its score.
    const StreamLikeness one_word =
        compare_streams(named("bob", "", "elden"), named("bob", "", "elden"), false);
    EXPECT_THAT(one_word.points, ::testing::ElementsAre("Same name"));
    EXPECT_NEAR(one_word.score, 0.5f, 1e-5);
}

TEST(StreamLikeness, VerdictInWords) {
    const StreamLikeness same =
        compare_streams(named("Bob", "Elden Ring", "Speedrun any% practice"),
                        named("bob", "elden ring", "any% speedrun practice"), false);
    EXPECT_THAT(same.points, ::testing::ElementsAre("Same name", "Same game", "The titles match"));
    EXPECT_EQ(same.explanation, "Same name, same game, and the titles match");
    EXPECT_EQ(same.confidence, 2);
    EXPECT_NEAR(same.score, 0.5f + 0.25f * 1.0f + 0.2f, 1e-5);

    const StreamLikeness apart =
        compare_streams(named("alpha", "Chess"), named("omega", "Golf"), false);
    EXPECT_THAT(apart.points,
                ::testing::ElementsAre("But a different name", "But a different game"));
    EXPECT_EQ(apart.explanation, "A different name and a different game");
    EXPECT_EQ(apart.confidence, 0);
    EXPECT_EQ(apart.score, 0.0f);

    const StreamLikeness mixed = compare_streams(named("Bob", "Chess"), named("bob", "Golf"), true);
    EXPECT_THAT(mixed.points,
                ::testing::ElementsAre("Same name", "The same picture", "But a different game"));
    EXPECT_EQ(mixed.explanation, "Same name and the same picture, but a different game");
    EXPECT_EQ(mixed.confidence, 1);

    // Different names are possibly one streamer only with game, titles and picture alike.
    const StreamDescription a{"alpha", "", "Chess", "Speedrun any% practice"};
    const StreamDescription b{"omega", "", "chess", "any% speedrun practice"};
    EXPECT_EQ(compare_streams(a, b, true).confidence, 1);
    EXPECT_EQ(compare_streams(a, b, false).confidence, 0);
}

TEST(StreamLikeness, PhrasesJoinAsASentence) {
    EXPECT_EQ(join_phrases({"same name"}), "Same name");
    EXPECT_EQ(join_phrases({"a", "b"}), "A and b");
    EXPECT_EQ(join_phrases({"a", "b", "c"}), "A, b, and c");
    EXPECT_EQ(join_phrases({"\xC3\xBC"
                            "ber"}),
              "\xC3\x9C"
              "ber");
}

TEST(PictureHash, DifferenceOfNeighbouringCells) {
    EXPECT_EQ(picture_hash(std::vector<uint8_t>(8 * 8 * 4, 0), 8, 8), std::nullopt);
    EXPECT_EQ(picture_hash(std::vector<uint8_t>(9 * 8 * 4 - 1, 0), 9, 8), std::nullopt);
    EXPECT_EQ(picture_hash(std::vector<uint8_t>(9 * 8 * 4, 200), 9, 8), 0u);

    // Brightness falling from left to right sets every bit; a transparent pixel reads as white.
    std::vector<uint8_t> falling(9 * 8 * 4);
    for (size_t y = 0; y < 8; ++y) {
        for (size_t x = 0; x < 9; ++x) {
            uint8_t* p = falling.data() + 4 * (9 * y + x);
            p[0] = p[1] = p[2] = static_cast<uint8_t>(250 - 25 * x);
            p[3] = 255;
        }
    }
    EXPECT_EQ(picture_hash(falling, 9, 8), ~uint64_t{0});
    std::vector<uint8_t> clear(9 * 8 * 4, 0);
    clear[4 * 0 + 3] = 255;  // only the top-left pixel is opaque (black)
    EXPECT_EQ(picture_hash(clear, 9, 8), 0u);
    clear = std::vector<uint8_t>(9 * 8 * 4, 0);
    clear[4 * 1 + 3] = 255;  // the second pixel of the first row is black: the first bit
    EXPECT_EQ(picture_hash(clear, 9, 8), uint64_t{1} << 63);
}

}  // namespace
}  // namespace tandra::chat
