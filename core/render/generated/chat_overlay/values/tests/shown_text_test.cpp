#include <gtest/gtest.h>

#include "render/generated/chat_overlay/values/shown_text.h"

namespace tandra::chat_overlay {
namespace {

TEST(ShownText, HostileNamesBecomePlainText) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"mod\nbroadcaster: hi", "mod broadcaster: hi"},
        {"\u202Eevil\u202C", "evil"},              // override and its pop
        {"a\u2066b\u2069c\u202Ad", "abcd"},        // isolates and an embedding
        {"bell\x07 esc\x1b[31m", "bell esc[31m"},  // C0 controls
        {"c1\xC2\x85x\xC2\x9By", "c1 xy"},         // NEL breaks, CSI is dropped
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {"bad\xFF", "bad\xEF\xBF\xBD"},  // invalid UTF-8 reads as U+FFFD
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown_text(c.in, 100), c.out) << c.in;
    }
}

TEST(ShownText, KeepsAtMostTheLimitInCharactersNotBytes) {
    std::string name;
    for (int i = 0; i < 300; ++i) {
        name += "\xC3\xA9";  // two bytes each
    }
    std::string shown = shown_text(name, shown_name_limit);
    EXPECT_EQ(shown.size(), 2 * shown_name_limit);
    // Dropped characters do not count towards the limit.
    EXPECT_EQ(shown_text("\x01\x02\x03"
                         "abc",
                         2),
              "ab");
    EXPECT_EQ(first_characters("\xC3\xA9\xC3\xA9"
                               "x",
                               2),
              "\xC3\xA9\xC3\xA9");
    EXPECT_EQ(first_characters("ab", 5), "ab");
}

}  // namespace
}  // namespace tandra::chat_overlay
