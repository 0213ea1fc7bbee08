#include "answers/reply_steps/list_filters.h"

#include <gtest/gtest.h>

#include <map>
#include <unordered_map>

namespace tandra {
namespace {

TEST(ListFilters, SplitOffIndex99) {
    struct Case {
        std::vector<uint64_t> in, nines, others;
    };
    const Case cases[] = {
        {{3, 99, 1, 99}, {99, 99}, {3, 1}},
        {{}, {}, {}},
        {{99 + (uint64_t{1} << 32), 98, 100}, {}, {99 + (uint64_t{1} << 32), 98, 100}},
    };
    for (const Case& c : cases) {
        SplitIndices split = split_off_index_99(c.in);
        EXPECT_EQ(split.nines, c.nines);
        EXPECT_EQ(split.others, c.others);
    }
}

TEST(ListFilters, YoutubeValuesAreExactNameMatches) {
    const std::vector<NamedValueText> entries = {
        {"YouTube", "a"}, {"youtube", "b"}, {"YouTube ", "c"}, {"Twitch", "d"}, {"YouTube", "e"}};
    std::vector<std::string> out{"before"};
    youtube_entry_values(entries, out);
    EXPECT_EQ(out, (std::vector<std::string>{"before", "a", "e"}));
}

TEST(ListFilters, OtherYoutubeKeysNeverReadTheAskersSlot) {
    // What the store answers: "c" has no key (or an empty one).
    const std::map<std::string, std::optional<std::string>> stored = {
        {"B", "key-B"}, {"a", "key-a"}, {"b", "key-b"}, {"b ", "key-b-blank"}, {"c", std::nullopt}};
    struct Case {
        std::vector<std::string> destinations;
        std::string asking;
        std::vector<std::string> keys;
        std::vector<std::string> read;
    };
    const Case cases[] = {
        {{"b"}, "b", {}, {}},
        {{}, "b", {}, {}},
        // Ids are compared byte for byte: "B" and "b " are other destinations.
        {{"B", "a", "b", "b ", "c"}, "b", {"key-B", "key-a", "key-b-blank"}, {"B", "a", "b ", "c"}},
        {{"a", "c"}, "z", {"key-a"}, {"a", "c"}},
    };
    for (const Case& c : cases) {
        std::map<std::string, int> destinations;
        for (const std::string& id : c.destinations) {
            destinations[id] = 0;
        }
        std::vector<std::string> read;
        std::vector<std::string> out{"before"};
        other_youtube_stream_keys(
            destinations, c.asking,
            [&](const std::string& id) {
                read.push_back(id);
                return stored.at(id);
            },
            out);
        std::vector<std::string> keys{"before"};
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        EXPECT_EQ(out, keys) << c.asking;
        EXPECT_EQ(read, c.read) << c.asking;
    }
    // A hash map of destinations holding only the asker reads nothing either.
    const std::unordered_map<std::string, int> only_asker = {{"b", 1}};
    std::vector<std::string> out;
    other_youtube_stream_keys(
        only_asker, "b",
        [](const std::string&) -> std::optional<std::string> {
            ADD_FAILURE() << "the asker's slot was read";
            return "own";
        },
        out);
    EXPECT_TRUE(out.empty());
}

TEST(ListFilters, CTextWithNulIsEmptyNotTruncated) {
    using namespace std::string_view_literals;
    EXPECT_EQ(to_c_text_or_empty("abc\0def"sv), "");
    EXPECT_EQ(to_c_text_or_empty("bad arguments"), "bad arguments");
}

TEST(ListFilters, FiltersKeepOrderOfTheRest) {
    std::vector<std::string> texts = {"a", "", " \t\n", "\u3000", " b ", "c"};
    remove_blank_texts(texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"a", " b ", "c"}));

    std::vector<NamedValueText> named = {{"x", "1"}, {"y", "2"}, {"x", "3"}, {"X", "4"}};
    remove_named_entries(named, "x");
    EXPECT_EQ(named, (std::vector<NamedValueText>{{"y", "2"}, {"X", "4"}}));
}

TEST(ListFilters, EqualRecordsNeedEqualNotes) {
    std::vector<TwoTextsAndNote> records = {{"a", "b", std::nullopt},
                                            {"a", "b", "n"},
                                            {"a", "b", "m"},
                                            {"a", "c", "n"},
                                            {"a", "b", "n"}};
    remove_equal_records(records, {"a", "b", "n"});
    EXPECT_EQ(records, (std::vector<TwoTextsAndNote>{
                           {"a", "b", std::nullopt}, {"a", "b", "m"}, {"a", "c", "n"}}));
    remove_equal_records(records, {"a", "b", std::nullopt});
    EXPECT_EQ(records, (std::vector<TwoTextsAndNote>{{"a", "b", "m"}, {"a", "c", "n"}}));
}

TEST(ListFilters, KeyedHandlesAndDeadRenderers) {
    auto one = std::make_shared<int>(1);
    auto two = std::make_shared<int>(2);
    std::vector<std::pair<std::shared_ptr<int>, uint64_t>> entries = {
        {one, 7}, {two, 8}, {std::make_shared<int>(3), 7}};
    std::weak_ptr<int> third = entries[2].first;
    remove_entries_with_key(entries, 7);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, two);
    EXPECT_TRUE(third.expired()) << "a removed entry's handle is let go";

    auto gone = std::make_shared<int>(4);
    std::vector<std::weak_ptr<int>> renderers = {one, std::weak_ptr<int>(), gone, two};
    gone.reset();
    prune_dead_renderers(renderers);
    ASSERT_EQ(renderers.size(), 2u);
    EXPECT_EQ(renderers[0].lock(), one);
    EXPECT_EQ(renderers[1].lock(), two);
}

}  // namespace
}  // namespace tandra
