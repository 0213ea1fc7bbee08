// Scoring the words read against the words asked for, in the three modes, and the pattern check.

#include <gtest/gtest.h>

#include "words/word_matching.h"

namespace tandra::words {
namespace {

TEST(WordMatching, NormalisedTexts) {
    EXPECT_EQ(normalize_words("  SELECT-Car!\nVictory "), "select car victory");
    EXPECT_EQ(normalize_words("!!! ..."), "");
    EXPECT_EQ(normalize_words("\u0130stanbul 2\u00bd"), "i\u0307stanbul 2\u00bd");
    EXPECT_EQ(edit_distance(U"kitten", U"sitting"), 3u);
    EXPECT_EQ(edit_distance(U"", U"abc"), 3u);
}

TEST(WordMatching, ScoresOfTheThreeModes) {
    struct Case {
        const char* pattern;
        WordsMode mode;
        const char* text;
        float want;
    };
    const Case cases[] = {
        {"Victory", WordsMode::contains, "VICTORY ROYALE", 1.0f},
        {"Victory", WordsMode::contains, "V1CTORY", 1.0f - 1.0f / 7},
        {"Victory", WordsMode::contains, "Place", 0.0f},  // shorter than every window
        {"a", WordsMode::contains, "b c", 0.0f},
        {"!!!", WordsMode::contains, "!!!", 0.0f},
        {"!!!", WordsMode::exact, "anything", 0.0f},
        {"select car", WordsMode::exact, "SELECT CAR!", 1.0f},
        {"place", WordsMode::exact, "1st place", 1.0f - 4.0f / 9},
        {"place", WordsMode::exact, "", 0.0f},
        {"^vic", WordsMode::regex, "Victory", 1.0f},
        {"place$", WordsMode::regex, "1st place\nscore 10", 0.0f},
        {"(", WordsMode::regex, "(", 0.0f},
        {"", WordsMode::regex, "whatever", 1.0f},
        {"vic.ory", WordsMode::regex, "vic\nory", 0.0f},  // "." does not cross lines
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(score_words(c.pattern, c.mode, c.text), c.want, 1e-6)
            << c.pattern << " / " << c.text;
    }
}

TEST(WordMatching, PatternChecks) {
    EXPECT_EQ(check_words_pattern("^(gg|wp)\\b"), std::nullopt);
    EXPECT_EQ(check_words_pattern("\\p{L}+ {2,5}"), std::nullopt);
    const auto lone = check_words_pattern("(");
    ASSERT_TRUE(lone);
    EXPECT_NE(lone->find("missing )"), std::string::npos) << *lone;
    EXPECT_EQ(check_words_pattern("\\pL{1000}"),
              "Compiled regex exceeds size limit of 10485760 bytes.");
    EXPECT_TRUE(check_words_pattern(std::string(300, '(') + std::string(300, ')')));
}

}  // namespace
}  // namespace tandra::words
