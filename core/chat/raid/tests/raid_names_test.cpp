#include "chat/raid/raid_names.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chat/raid/raid_keywords.h"

namespace tandra::chat {
namespace {

struct NameCase {
    std::string_view name;
    std::string_view want;
};

TEST(RaidNames, KeysKeepLettersAndDigitsLowerCased) {
    const NameCase cases[] = {
        {"\xC3\x9C"
         "ber_Streamer 2!",
         "\xC3\xBC"
         "berstreamer2"},
        {"_-_", ""},
        {"\xF0\x9F\x98\x80"
         "Bob\xF0\x9F\x98\x80",
         "bob"},
        {"\xC4\xB0z", "i\xCC\x87z"},  // a capital with a two-character lower case keeps both
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(raid_name_key(c.name), c.want) << c.name;
    }
}

TEST(RaidNames, SearchFormDropsDecorationsPassAfterPass) {
    const NameCase cases[] = {
        {"xXGamerGirl_TTV99xX", "gamergirl"},
        {"ttvbob", "bob"},
        {"tvbob", "bob"},
        {"live", "live"},
        {"bob123", "bob"},
        {"ab12", "ab12"},
        {"coolorbisk", "cool"},
        {"orbiskcool", "orbiskcool"},
        {"OfficialNameLive", "name"},
        {"xxabxx", "xxabxx"},  // unwrapping would leave two characters
        {"", ""},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(raid_search_name(c.name), c.want) << c.name;
    }
    EXPECT_EQ(lookalike_base("Bi11y"), "bllly");
    EXPECT_EQ(lookalike_base("Billy"), "bllly");
    EXPECT_EQ(lookalike_base("R0b0t"), "robot");
}

TEST(RaidNames, EditDistanceCountsCharacters) {
    EXPECT_EQ(edit_distance("kitten", "sitting"), 3u);
    EXPECT_EQ(edit_distance("", "abc"), 3u);
    EXPECT_EQ(edit_distance("abc", ""), 3u);
    EXPECT_EQ(edit_distance("\xC3\xBC"
                            "x",
                            "ux"),
              1u);  // one character, two bytes
}

TEST(RaidNames, LoginCandidatesMostLikelyFirst) {
    const std::vector<std::string> list = raid_login_candidates("Cool Guy", "coolguy_tv");
    ASSERT_GE(list.size(), 4u);
    EXPECT_EQ(list[0], "cool_guy");
    EXPECT_EQ(list[1], "coolguy");
    EXPECT_EQ(list[2], "coolguytv");
    EXPECT_THAT(list, ::testing::Contains("coolguy_tv"));
    EXPECT_THAT(list, ::testing::Contains("ttv_coolguy"));
    EXPECT_THAT(list, ::testing::Contains("xxcoolguyxx"));
    for (const std::string& candidate : list) {
        EXPECT_EQ(std::ranges::count(list, candidate), 1) << candidate;
    }

    // A base of two bytes adds no base forms; too long a candidate is dropped.
    EXPECT_THAT(raid_login_candidates("ab", ""), ::testing::IsEmpty());
    const std::string long_name(24, 'q');
    for (const std::string& candidate : raid_login_candidates(long_name, "")) {
        EXPECT_LE(candidate.size(), 25u) << candidate;
    }

    std::vector<std::string> pushed;
    for (const char* candidate : {"abc", "abcd", "abcd", "Abcd", "ab-cd", "a_1b",
                                  "\xC3\xBC"
                                  "ber"}) {
        push_login_candidate(pushed, candidate);
    }
    EXPECT_THAT(pushed, ::testing::ElementsAre("abcd", "a_1b"));
}

TEST(RaidKeywords, WordsThatCount) {
    struct Case {
        std::string_view text;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"Let's play: Elden Ring!", {"elden", "ring"}},
        {"Top 5 clips", {"top", "5", "clips"}},
        {"Part A", {"part"}},
        {"YT_Stream", {}},
        {"\xC3\x9C"
         "ber-Caf\xC3\xA9",
         {"\xC3\xBC"
          "ber",
          "caf\xC3\xA9"}},
        {"ring ring", {"ring", "ring"}},
        {"", {}},
        {"!! -- ??", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keywords_of(c.text), c.want) << c.text;
    }
}

}  // namespace
}  // namespace tandra::chat
