#include "output/captions/caption_layout.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace tandra::output {
namespace {

std::vector<BytePair> as_vector(const std::deque<BytePair>& pairs) {
    return {pairs.begin(), pairs.end()};
}

const std::vector<BytePair> row_start{roll_up_two,     roll_up_two, carriage_return,
                                      carriage_return, row15_white, row15_white};

std::vector<BytePair> row_then(std::vector<BytePair> text) {
    std::vector<BytePair> out = row_start;
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

TEST(CaptionTextPairs, BasicCharactersShareAPairAndOneWaits) {
    CaptionLine line;
    std::deque<BytePair> pairs;
    text_pairs(line, pairs, "Hey");
    EXPECT_EQ(as_vector(pairs), (std::vector<BytePair>{make_pair('H', 'e')}));
    EXPECT_EQ(line.pending, std::optional<uint8_t>('y'));
    flush_pending(line, pairs);
    EXPECT_EQ(pairs.back(), (BytePair{with_parity('y'), 0x80}));
    EXPECT_FALSE(line.pending);
}

TEST(CaptionTextPairs, TwoEqualSpecialCharactersAreKeptApartByARollUp) {
    CaptionLine line;
    std::deque<BytePair> pairs;
    text_pairs(line, pairs, "\u266A\u266A");
    const BytePair note{0x91, 0x37};
    EXPECT_EQ(as_vector(pairs), (std::vector<BytePair>{note, roll_up_two, note}));
    EXPECT_EQ(line.last_code, note);
}

TEST(CaptionTextPairs, ASpecialCharacterAfterAWaitingOneSendsItAlone) {
    CaptionLine line;
    std::deque<BytePair> pairs;
    text_pairs(line, pairs, "\u266Aa\u266A");
    const BytePair note{0x91, 0x37};
    EXPECT_EQ(as_vector(pairs),
              (std::vector<BytePair>{note, BytePair{with_parity('a'), 0x80}, note}));
}

TEST(CaptionTextPairs, AnAccentOfTheBasicSetGoesAsItsOwnByte) {
    CaptionLine line;
    std::deque<BytePair> pairs;
    text_pairs(line, pairs, "\u00E9t\u00E9");
    EXPECT_EQ(as_vector(pairs), (std::vector<BytePair>{make_pair(0x5C, 't')}));
    EXPECT_EQ(line.pending, std::optional<uint8_t>(0x5C));
}

TEST(CaptionTextPairs, AnExtendedCharacterFollowsItsFallback) {
    CaptionLine line;
    std::deque<BytePair> pairs;
    text_pairs(line, pairs, "\u00C9");
    EXPECT_EQ(as_vector(pairs),
              (std::vector<BytePair>{BytePair{with_parity('E'), 0x80}, BytePair{0x92, 0xA1}}));
    pairs.clear();
    text_pairs(line, pairs, "x\u00C9");  // the waiting character takes the fallback beside it
    EXPECT_EQ(as_vector(pairs), (std::vector<BytePair>{make_pair('x', 'E'), BytePair{0x92, 0xA1}}));
    EXPECT_EQ(line.last_code, (BytePair{0x92, 0xA1}));
}

TEST(CaptionEncodeItem, ALongWordStartsARowEvery32Characters) {
    CaptionLine line;
    std::deque<BytePair> pairs;
    const std::string word(40, 'a');
    EXPECT_EQ(encode_item(line, TextItem{word, false}, pairs), 2u);
    std::vector<BytePair> expected = row_start;
    expected.insert(expected.end(), 16, make_pair('a', 'a'));
    expected.insert(expected.end(), row_start.begin(), row_start.end());
    expected.insert(expected.end(), 4, make_pair('a', 'a'));
    EXPECT_EQ(as_vector(pairs), expected);
    EXPECT_TRUE(line.open);
    EXPECT_EQ(line.characters, 8u);
}

TEST(CaptionEncodeItem, AWordThatFitsGoesOnTheOpenRow) {
    CaptionLine line;
    std::deque<BytePair> pairs;
    EXPECT_EQ(encode_item(line, TextItem{std::string(20, 'a'), false}, pairs), 1u);
    pairs.clear();
    EXPECT_EQ(encode_item(line, TextItem{std::string(11, 'b'), false}, pairs), 0u);
    EXPECT_EQ(line.characters, 32u);
    std::vector<BytePair> expected{make_pair(' ', 'b')};
    expected.insert(expected.end(), 5, make_pair('b', 'b'));
    EXPECT_EQ(as_vector(pairs), expected);

    CaptionLine other;
    encode_item(other, TextItem{std::string(20, 'a'), false}, pairs);
    pairs.clear();
    EXPECT_EQ(encode_item(other, TextItem{std::string(12, 'b'), false}, pairs), 1u);
    EXPECT_EQ(as_vector(pairs), row_then(std::vector<BytePair>(6, make_pair('b', 'b'))));
    EXPECT_EQ(other.characters, 12u);
}

TEST(CaptionEncodeItem, ANewLineOrAForcedOneStartsARow) {
    CaptionLine line;
    std::deque<BytePair> pairs;
    encode_item(line, TextItem{"hi", false}, pairs);
    EXPECT_EQ(encode_item(line, TextItem{"yo", true}, pairs), 1u);
    line.force_new_line = true;
    EXPECT_EQ(encode_item(line, TextItem{"ok", false}, pairs), 1u);
    EXPECT_FALSE(line.force_new_line);
    EXPECT_EQ(encode_item(line, TextItem{"so", false}, pairs), 0u);
}

TEST(CaptionEncodeItem, ARowStartSendsTheWaitingCharacterFirst) {
    CaptionLine line;
    std::deque<BytePair> pairs;
    encode_item(line, TextItem{"abc", false}, pairs);
    pairs.clear();
    encode_item(line, TextItem{"de", true}, pairs);
    std::vector<BytePair> expected{BytePair{with_parity('c'), 0x80}};
    expected.insert(expected.end(), row_start.begin(), row_start.end());
    expected.push_back(make_pair('d', 'e'));
    EXPECT_EQ(as_vector(pairs), expected);
    EXPECT_FALSE(line.last_code);  // two characters are no code
}

TEST(CaptionEncodeItem, AClearErasesAsOftenAsCountedAndClosesTheRow) {
    CaptionLine line;
    std::deque<BytePair> pairs;
    encode_item(line, TextItem{"abc", false}, pairs);
    pairs.clear();
    EXPECT_EQ(encode_item(line, ClearItem{2}, pairs), 0u);
    EXPECT_EQ(as_vector(pairs), (std::vector<BytePair>{BytePair{with_parity('c'), 0x80},
                                                       erase_displayed, erase_displayed}));
    EXPECT_FALSE(line.open);
    EXPECT_EQ(line.last_code, erase_displayed);
}

TEST(CaptionPendingPairs, CountsWhatTheItemsWouldMake) {
    CaptionLine line;
    std::deque<BytePair> pairs{erase_displayed};
    std::deque<CaptionItem> items{TextItem{"abc", false}, TextItem{"de", false}};
    // One made; six row pairs, "ab", "c ", "de"; nothing left waiting.
    EXPECT_EQ(pending_pairs(line, pairs, items), 10u);
    items.push_back(TextItem{"f", false});
    // " f" makes one more.
    EXPECT_EQ(pending_pairs(line, pairs, items), 11u);
    items.push_back(TextItem{"gh", false});
    // " g" makes a pair and "h" is left waiting: one pair and the waiting one.
    EXPECT_EQ(pending_pairs(line, pairs, items), 13u);
    EXPECT_EQ(line, CaptionLine{});  // the line itself is left alone
}

}  // namespace
}  // namespace tandra::output
