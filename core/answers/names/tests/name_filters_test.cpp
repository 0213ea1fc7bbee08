#include "answers/names/name_filters.h"

#include <gtest/gtest.h>

#include "answers/names/list_lookups.h"

namespace tandra {
namespace {

struct FilterCase {
    std::string_view in, ascii, dashed, handle;
};

TEST(NameFilters, KeepReplaceOrDropByCharacterClass) {
    const FilterCase cases[] = {
        {"\xc3\x84rger-\xc3\x9c" "ber 2", "rger-ber2", "\xc3\x84rger-\xc3\x9c" "ber-2",
         "\xc3\x84rger-\xc3\x9c" "ber2"},
        {"___", "", "___", "___"},
        {"", "", "", ""},
        {"a b", "ab", "a-b", "ab"},
        {"Stream #1", "Stream1", "Stream--1", "Stream1"},
        {"\xc3\x89lan_2", "lan2", "\xc3\x89lan_2", "\xc3\x89lan_2"},
        {"\xe6\x97\xa5\xe6\x9c\xac", "", "\xe6\x97\xa5\xe6\x9c\xac", "\xe6\x97\xa5\xe6\x9c\xac"},
        {"the.Streamer 42!", "theStreamer42", "the-Streamer-42-", "the.Streamer42"},
        {"Zo\xc3\xab \xf0\x9f\x98\x80", "Zo", "Zo\xc3\xab--", "Zo\xc3\xab"},
        {"\xc2\xbd", "", "\xc2\xbd", "\xc2\xbd"},  // ½ is a number (No)
        {"a\xffz", "az", "a-z", "az"},              // a bad byte is no character of any class
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(keep_ascii_alnum_dash(c.in), c.ascii);
        EXPECT_EQ(replace_non_word_with_dash(c.in), c.dashed);
        EXPECT_EQ(keep_handle_chars(c.in), c.handle);
    }
}

struct Category {
    std::string title;
    int id;
};

TEST(ListLookups, GamingIsFoundByItsExactTitle) {
    EXPECT_EQ(find_gaming_category(std::vector<Category>{{"gaming", 1}, {"Gaming ", 2}}), nullptr);
    const std::vector<Category> two{{"Music", 1}, {"Gaming", 2}, {"Gaming", 3}};
    ASSERT_NE(find_gaming_category(two), nullptr);
    EXPECT_EQ(find_gaming_category(two)->id, 2);
}

struct CardEntry {
    std::string device;
    int id;
};

TEST(ListLookups, ACardEntryIsFoundByPciOrLuid) {
    gpu::AdapterId by_luid;
    by_luid.luid = "0x00000000_0x0000abcd";
    const std::vector<CardEntry> entries{{"01:00.0", 1}, {"0x00000000_0x0000ABCD", 2}};
    ASSERT_NE(find_card_entry(entries, by_luid), nullptr);
    EXPECT_EQ(find_card_entry(entries, by_luid)->id, 2);
    gpu::AdapterId by_pci;
    by_pci.pci = "01:00.0";
    by_pci.luid = "0xffff";
    EXPECT_EQ(find_card_entry(entries, by_pci)->id, 1);
    EXPECT_EQ(find_card_entry(std::vector<CardEntry>{}, by_pci), nullptr);
    EXPECT_EQ(find_card_entry(entries, gpu::AdapterId{}), nullptr);
}

}  // namespace
}  // namespace tandra
