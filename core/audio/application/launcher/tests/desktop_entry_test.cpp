#include "audio/application/launcher/desktop_entry.h"

#include <gtest/gtest.h>

namespace tandra::audio {
namespace {

using Words = std::vector<std::string>;

TEST(DesktopEntry, OnlyTheDesktopEntryGroupsFirstKeysCount) {
    const DesktopEntryKeys keys = desktop_entry_keys(
        "[Desktop Action new]\nExec=other\n"
        "[Desktop Entry]\r\n"
        "# a comment\n"
        "Name = My Game\n"
        "Name=Second\n"
        "Name[de]=Mein Spiel\n"
        "Comment\n"
        "Path=a\\sb\n"
        "Icon=ends\\\n"
        "Escapes=\\n\\t\\r\\;\\\\x\n"
        "[Section\n"
        "Last=no line feed");
    EXPECT_EQ(keys.at("Name"), "My Game");
    EXPECT_EQ(keys.at("Name[de]"), "Mein Spiel");
    EXPECT_FALSE(keys.contains("Exec"));
    EXPECT_FALSE(keys.contains("Comment"));
    EXPECT_EQ(keys.at("Path"), "a b");
    EXPECT_EQ(keys.at("Icon"), "ends\\");
    EXPECT_EQ(keys.at("Escapes"), "\n\t\r;\\x");
    EXPECT_EQ(keys.at("Last"), "no line feed");
}

TEST(DesktopEntry, ExecValuesBecomeLaunchArgumentsUnderTheQuotingRules) {
    struct Case {
        const char* exec;
        Words arguments;
    };
    const Case cases[] = {
        {R"(env "FOO=a b" game %U)", {"env", "FOO=a b", "FOO=a", "b", "game"}},
        {R"("/opt/My Game/run.sh")", {"/opt/My Game/run.sh", "/opt/My", "Game/run.sh"}},
        {R"(run "" %%)", {"run", "", "%"}},
        {R"(app --file=%f % %c)", {"app", "--file=%f", "%"}},
        {R"(a\b "c\"d" "e\)", {"a\\b", "c\"d", "e"}},
        {"  spaced\u00a0words  ", {"spaced", "words"}},
        {R"(open "unclosed)", {"open", "unclosed"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(launch_arguments(c.exec), c.arguments) << c.exec;
    }
}

TEST(DesktopEntry, ShellWordsFollowSingleDoubleAndBackslashQuoting) {
    struct Case {
        const char* token;
        Words words;
    };
    const Case cases[] = {
        {R"('it\'s)", {"it\\s"}}, {R"(a "b c" d)", {"a", "b c", "d"}},
        {R"(x\ y)", {"x y"}},     {R"('' "")", {"", ""}},
        {R"(end\)", {"end"}},     {R"("in \"q\"")", {"in \"q\""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split_shell_words(c.token), c.words) << c.token;
    }
}

}  // namespace
}  // namespace tandra::audio
