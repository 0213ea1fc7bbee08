#include "chat/picker/emoji_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace tandra::chat {
namespace {

std::vector<std::string> names(const EmojiList& list) {
    std::vector<std::string> out;
    for (const EmojiCategory& category : list) {
        out.push_back(category.name);
    }
    return out;
}

TEST(EmojiList, BuiltInCategoriesInPickerOrder) {
    const EmojiList& list = emoji_list();
    EXPECT_THAT(names(list), ::testing::ElementsAre("People", "Nature", "Food", "Activities",
                                                    "Travel", "Objects", "Symbols", "Flags"));
    EXPECT_EQ(list.front().entries.front(), (EmojiEntry{"\xF0\x9F\x98\x80", "grinning face"}));
    EXPECT_EQ(list.back().entries.back().name, "flag: Wales");
    EXPECT_EQ(&emoji_list(), &list);
    // The keycap number sign starts with "#" but is an entry, not a comment.
    bool keycap = false;
    for (const EmojiCategory& category : list) {
        for (const EmojiEntry& entry : category.entries) {
            keycap =
                keycap || (entry.name == "keycap: #" && entry.emoji == "#\xEF\xB8\x8F\xE2\x83\xA3");
            EXPECT_EQ(entry.emoji.find("\xF0\x9F\x8F\xBB"), std::string::npos) << entry.name;
        }
    }
    EXPECT_TRUE(keycap);
}

TEST(EmojiList, ParsesLinesAndSortsStably) {
    const EmojiList list = parse_emoji_list(
        "# comment\r\n"
        "a\tskipped before any category\n"
        "@Travel\n"
        "t1\ttrain\twith tab\r\n"
        "   \n"
        "no tab here\n"
        "@\n"
        "\tempty emoji\n"
        "@Activities\n"
        "a1\tball\n"
        "@Travel\n"
        "t2\tplane");
    EXPECT_EQ(list, (EmojiList{{"Activities", {{"a1", "ball"}}},
                               {"Travel", {{"t1", "train\twith tab"}}},
                               {"Travel", {{"t2", "plane"}}},
                               {"", {{"", "empty emoji"}}}}));
}

// The compiled-in list is what the generator makes of Debian's emoji-test.txt now.
TEST(EmojiList, MatchesItsGenerator) {
    const std::string command = "/usr/bin/python3 " TANDRA_EMOJI_LIST_GENERATOR " --stdout";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::string made;
    std::array<char, 4096> buffer;
    while (const size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get())) {
        made.append(buffer.data(), n);
    }
    ASSERT_EQ(pclose(pipe.release()), 0) << "the generator needs unicode-data (scripts/setup)";
    EXPECT_EQ(made, emoji_list_text);
}

}  // namespace
}  // namespace tandra::chat
