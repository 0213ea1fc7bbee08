#include "output/captions/caption_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandra::output {
namespace {

TEST(CaptionWords, CutsAtControlsAndSpacesAndMarksNewLines) {
    const std::vector<CaptionWord> words = caption_words("  Hello,\tworld\nNext\r\n\u00A0x\u0085y ");
    ASSERT_EQ(words.size(), 5u);
    EXPECT_EQ(words[0], (CaptionWord{"Hello,", "hello", false}));
    EXPECT_EQ(words[1], (CaptionWord{"world", "world", false}));
    EXPECT_EQ(words[2], (CaptionWord{"Next", "next", true}));
    // A no-break space belongs to the word; U+0085 separates.
    EXPECT_EQ(words[3].raw, "\u00A0x");
    EXPECT_EQ(words[3].key, "x");
    EXPECT_TRUE(words[3].new_line);
    EXPECT_EQ(words[4], (CaptionWord{"y", "y", false}));
}

TEST(CaptionWords, TheFirstWordNeverStartsANewLine) {
    const std::vector<CaptionWord> words = caption_words("\n\nfirst\nsecond");
    ASSERT_EQ(words.size(), 2u);
    EXPECT_FALSE(words[0].new_line);
    EXPECT_TRUE(words[1].new_line);
}

struct KeyCase {
    const char* name;
    const char* word;
    const char* key;
};

class CaptionKey : public testing::TestWithParam<KeyCase> {};

TEST_P(CaptionKey, ComparesWordsAsSpoken) {
    EXPECT_EQ(caption_key(GetParam().word), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CaptionKey,
    testing::Values(KeyCase{"lowered", "HeLLo", "hello"},
                    KeyCase{"marks_trimmed", "\"(Well...)\"", "well"},
                    KeyCase{"curly_apostrophe", "Don\u2019t", "don't"},
                    KeyCase{"inner_marks_kept", "e-mail,", "e-mail"},
                    KeyCase{"numbers_kept", "42%", "42"},
                    KeyCase{"only_marks", "?!", "?!"},
                    KeyCase{"accented_capital", "\u00C9T\u00C9", "\u00E9t\u00E9"},
                    KeyCase{"sharp_s_stays", "Stra\u00DFe", "stra\u00DFe"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SentenceCase {
    const char* name;
    const char* text;
    bool ends;
};

class EndsSentence : public testing::TestWithParam<SentenceCase> {};

TEST_P(EndsSentence, LooksPastClosingMarks) {
    EXPECT_EQ(ends_sentence(GetParam().text), GetParam().ends);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EndsSentence,
    testing::Values(SentenceCase{"full_stop", "It works.", true},
                    SentenceCase{"exclamation", "Yes!", true},
                    SentenceCase{"question", "Why?", true},
                    SentenceCase{"ellipsis", "and then\u2026", true},
                    SentenceCase{"fullwidth_question", "\u4F55\uFF1F", true},
                    SentenceCase{"fullwidth_exclamation", "\u4F55\uFF01", true},
                    SentenceCase{"ideographic_stop", "\u4F55\u3002", true},
                    SentenceCase{"trailing_space", "Done. \t\n", true},
                    SentenceCase{"closing_quotes", "He said \u201Cgo.\u201D\u2019)\"' ", true},
                    SentenceCase{"guillemet", "\u00ABFini.\u00BB", true},
                    SentenceCase{"open_sentence", "and then", false},
                    SentenceCase{"comma", "well,", false},
                    SentenceCase{"only_quotes", "\"'", false},
                    SentenceCase{"empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tandra::output
