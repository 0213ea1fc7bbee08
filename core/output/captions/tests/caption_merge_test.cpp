#include "output/captions/caption_merge.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "caption_drain.h"

namespace tandra::output {
namespace {

std::vector<TextItem> text_items(const CaptionState& state) {
    std::vector<TextItem> out;
    for (const CaptionItem& item : state.items) {
        if (const auto* text = std::get_if<TextItem>(&item)) {
            out.push_back(*text);
        }
    }
    return out;
}

std::vector<std::string> stored_words(const CaptionState& state) {
    std::vector<std::string> out;
    for (const CaptionWord& word : state.words) {
        out.push_back(word.raw);
    }
    return out;
}

struct MergeCase {
    const char* name;
    const char* first;
    bool first_written;  // the first text's words went out before the second came
    const char* second;
    std::optional<CaptionContinuation> continuation;
    std::vector<TextItem> queued;  // after the second text
    unsigned rows;
    std::vector<std::string> words;
};

class CaptionMerge : public testing::TestWithParam<MergeCase> {};

TEST_P(CaptionMerge, QueuesOnlyWhatIsNewOrChanged) {
    const MergeCase& c = GetParam();
    CaptionState state;
    queue_caption(state, c.first);
    if (c.first_written) {
        drain_captions(state, 0.0);
        ASSERT_TRUE(state.items.empty());
        ASSERT_EQ(state.tentative, 0u);
    }
    EXPECT_EQ(find_continuation(state.words, caption_words(c.second)), c.continuation);
    EXPECT_EQ(queue_caption(state, c.second), c.rows);
    EXPECT_EQ(text_items(state), c.queued);
    EXPECT_EQ(stored_words(state), c.words);
}

INSTANTIATE_TEST_SUITE_P(
    Revisions, CaptionMerge,
    testing::Values(
        MergeCase{"grows_after_written", "hello world", true, "hello world how are",
                  CaptionContinuation{0, 2, 0},
                  {TextItem{"how", false}, TextItem{"are", false}},
                  1,
                  {"hello", "world", "how", "are"}},
        MergeCase{"grows_while_waiting", "hello world", false, "hello world how are",
                  CaptionContinuation{0, 2, 0},
                  {TextItem{"hello", true}, TextItem{"world", false}, TextItem{"how", false},
                   TextItem{"are", false}},
                  1,
                  {"hello", "world", "how", "are"}},
        MergeCase{"scrolls_past_its_start", "one two three four five", true,
                  "three four five six", CaptionContinuation{2, 3, 0},
                  {TextItem{"six", false}},
                  1,
                  {"one", "two", "three", "four", "five", "six"}},
        MergeCase{"first_word_cut_at_its_front", "understanding the plan for today", true,
                  "standing the plan for today and", CaptionContinuation{1, 4, 1},
                  {TextItem{"and", false}},
                  1,
                  {"understanding", "the", "plan", "for", "today", "and"}},
        MergeCase{"cut_word_with_too_little_after", "understanding the plan", true,
                  "standing the plan now", std::nullopt,
                  {TextItem{"standing", false}, TextItem{"the", false}, TextItem{"plan", false},
                   TextItem{"now", false}},
                  2,
                  {"standing", "the", "plan", "now"}},
        MergeCase{"revised_last_word", "we can see the", false, "we can see them",
                  CaptionContinuation{0, 3, 0},
                  {TextItem{"we", true}, TextItem{"can", false}, TextItem{"see", false},
                   TextItem{"them", false}},
                  1,
                  {"we", "can", "see", "them"}},
        MergeCase{"case_and_marks_ignored", "So, we went", true, "so we went home.",
                  CaptionContinuation{0, 3, 0},
                  {TextItem{"home.", false}},
                  1,
                  {"So,", "we", "went", "home."}},
        MergeCase{"finished_sentence_not_continued_inside", "the end. of it all.", true,
                  "the end. of the story", std::nullopt,
                  {TextItem{"the", false}, TextItem{"end.", false}, TextItem{"of", false},
                   TextItem{"the", false}, TextItem{"story", false}},
                  2,
                  {"the", "end.", "of", "the", "story"}},
        MergeCase{"finished_sentence_continued_at_its_end", "the end.", true, "the end. Next",
                  CaptionContinuation{0, 2, 0},
                  {TextItem{"Next", false}},
                  1,
                  {"the", "end.", "Next"}},
        MergeCase{"unrelated_text", "good morning", true, "weather today",
                  std::nullopt,
                  {TextItem{"weather", false}, TextItem{"today", false}},
                  1,
                  {"weather", "today"}},
        MergeCase{"new_line_in_revision", "first line", true, "first line\nsecond",
                  CaptionContinuation{0, 2, 0},
                  {TextItem{"second", true}},
                  1,
                  {"first", "line", "second"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaptionMerge, ARevisionThatTakesBackWrittenWordsKeepsThem) {
    CaptionState state;
    queue_caption(state, "a b c d e f");
    drain_captions(state, 0.0);
    // Shorter than what is written: the words after the match are queued after it.
    EXPECT_EQ(queue_caption(state, "a b c x y"), 1u);
    EXPECT_EQ(text_items(state), (std::vector<TextItem>{{"x", false}, {"y", false}}));
    EXPECT_EQ(state.committed, 5u);
    EXPECT_EQ(state.tentative, 2u);
    // Still shorter, below the kept words: the waiting words go, nothing new is queued.
    EXPECT_EQ(queue_caption(state, "a b z"), 0u);
    EXPECT_TRUE(state.items.empty());
    EXPECT_EQ(stored_words(state), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(state.tentative, 0u);
}

TEST(CaptionMerge, ABlankTextClearsAtOnce) {
    CaptionState state;
    queue_caption(state, "hello there");
    drain_captions(state, 0.0);
    queue_caption(state, "and more");
    EXPECT_EQ(queue_caption(state, " \t\n"), 0u);
    EXPECT_EQ(state.items, (std::deque<CaptionItem>{ClearItem{2}}));
    EXPECT_TRUE(state.pairs.empty());
    EXPECT_TRUE(state.words.empty());
    EXPECT_EQ(state.tentative, 0u);
    EXPECT_FALSE(state.line.open);
    EXPECT_FALSE(state.line.pending);
}

TEST(CaptionMerge, TheLastWordOfAGrowingOpenSentenceIsHeld) {
    CaptionState state;
    queue_caption(state, "hello world");
    EXPECT_FALSE(state.hold);  // a new caption is not a revision
    queue_caption(state, "hello world");
    EXPECT_TRUE(state.hold);
    queue_caption(state, "hello world.");
    EXPECT_FALSE(state.hold);
}

TEST(CaptionMerge, ABacklogSkipsTheOldestRows) {
    CaptionState state;
    std::string text;
    for (int i = 0; i < 20; ++i) {
        text += "line" + std::to_string(100000 + i) + "\n";
    }
    // Each line: six row pairs and six of text; 20 rows are far more than 4 s of pairs.
    EXPECT_EQ(queue_caption(state, text), 20u);
    EXPECT_LE(pending_pairs(state.line, state.pairs, state.items), caption_backlog_pairs);
    EXPECT_EQ(state.skipped_lines, 20u - state.items.size());
    EXPECT_GT(state.skipped_lines, 0u);
    EXPECT_EQ(state.tentative, state.items.size());
    EXPECT_TRUE(state.line.force_new_line);
    // The newest lines are the ones left.
    EXPECT_EQ(std::get<TextItem>(state.items.back()).word, "line100019");
}

TEST(CaptionMerge, StoredWordsAreCappedOnceTheyAreNoLongerWaiting) {
    CaptionState state;
    std::string text;
    for (int i = 0; i < 2100; ++i) {
        text += "w ";
    }
    queue_caption(state, text);
    // All still belong to the caption's waiting words; the backlog takes most of them out.
    EXPECT_EQ(state.words.size(), 2100u);
    EXPECT_LT(state.tentative, 200u);
    queue_caption(state, text + "end");
    EXPECT_EQ(state.words.size(), caption_word_cap);
    EXPECT_EQ(state.words.back().raw, "end");
    EXPECT_LE(state.tentative, state.words.size());
}

}  // namespace
}  // namespace tandra::output
