// The session variables: which names are refused and with what text, the value limit counted in
// characters, the 500-variable limit, and the revision, which moves on every change and on
// nothing else; the locale the user chose, else the first usable one of the environment. The
// store is the process's: each test removes what it set.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "automation/variables/session_variables.h"

namespace tandra {
namespace {

TEST(SessionVariableNames, OnlyLettersDigitsSpacesAndFourMarksWithinSixtyFour) {
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    } const cases[] = {
        {"marks and digits", "Wins: today-1.5", true},
        {"any script", "Punkte_Ä 名前 ٣", true},
        {"64 characters", std::string(64, 'a'), true},
        {"64 two-byte characters",
         [] {
             std::string s;
             for (int i = 0; i < 64; ++i)
                 s += "\xC3\xA9";
             return s;
         }(),
         true},
        {"65 characters", std::string(65, 'a'), false},
        {"a leading space", " score", false},
        {"a trailing no-break space", "score\xC2\xA0", false},
        {"a slash", "a/b", false},
        {"a brace", "{score}", false},
        {"empty", "", false},
        {"not UTF-8", "sc\xFFore", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(variable_name_valid(c.text), c.valid);
    }
    const auto refused = set_variable("a/b", "1");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(),
              "\"a/b\" can't be a variable name (letters, digits, spaces and _ - . : only)");
}

TEST(SessionVariables, SettingChangingAndRemovingMoveTheRevisionOnlyWhenSomethingChanges) {
    const uint64_t start = variables_revision();
    EXPECT_EQ(set_variable("score", "1").value(), std::optional<std::string>{});
    EXPECT_EQ(variables_revision(), start + 1);
    EXPECT_EQ(variables_snapshot().at("score"), "1");
    // The same value again: handed back, nothing moves.
    EXPECT_EQ(set_variable("score", "1").value(), std::optional<std::string>{"1"});
    EXPECT_EQ(variables_revision(), start + 1);
    EXPECT_EQ(set_variable("score", "2").value(), std::optional<std::string>{"1"});
    EXPECT_EQ(variables_revision(), start + 2);
    EXPECT_EQ(set_variable("score", std::nullopt).value(), std::optional<std::string>{"2"});
    EXPECT_EQ(variables_revision(), start + 3);
    EXPECT_FALSE(variables_snapshot().contains("score"));
    // Removing what is not there changes nothing.
    EXPECT_EQ(set_variable("score", std::nullopt).value(), std::optional<std::string>{});
    EXPECT_EQ(variables_revision(), start + 3);
}

TEST(SessionVariables, AValueHoldsAtMost4096CharactersWhateverTheirBytes) {
    std::string wide;
    for (int i = 0; i < 4096; ++i)
        wide += "\xF0\x9F\x98\x80";  // 16384 bytes
    const uint64_t start = variables_revision();
    EXPECT_TRUE(set_variable("wide", wide));
    EXPECT_EQ(variables_snapshot().at("wide"), wide);
    const auto refused = set_variable("wide", wide + "x");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "a variable holds at most 4096 characters");
    EXPECT_EQ(variables_snapshot().at("wide"), wide);
    EXPECT_TRUE(set_variable("wide", std::nullopt));
    EXPECT_EQ(variables_revision(), start + 2);
}

TEST(SessionVariables, FiveHundredAreKeptAndThenOnlyExistingOnesChange) {
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(set_variable("v" + std::to_string(i), "x"));
    const uint64_t full = variables_revision();
    const auto refused = set_variable("one more", "x");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Studio keeps at most 500 variables");
    EXPECT_FALSE(variables_snapshot().contains("one more"));
    EXPECT_EQ(variables_revision(), full);
    EXPECT_EQ(set_variable("v7", "y").value(), std::optional<std::string>{"x"});
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(set_variable("v" + std::to_string(i), std::nullopt));
    EXPECT_TRUE(variables_snapshot().empty());
}

TEST(CurrentSceneName, OnlyANewNameMovesTheRevision) {
    const uint64_t start = variables_revision();
    set_current_scene_name("Intro");
    EXPECT_EQ(current_scene_name(), "Intro");
    set_current_scene_name("Intro");
    EXPECT_EQ(variables_revision(), start + 1);
    set_current_scene_name("");
    EXPECT_EQ(variables_revision(), start + 2);
}

TEST(VariableLocale, TheChoiceElseTheFirstUsableEnvironmentVariable) {
    struct Case {
        const char* name;
        const char* override_text;
        std::map<std::string, const char*> environment;
        const char* locale;
    };
    const Case cases[] = {
        {"the override wins", "fr_FR", {{"LC_ALL", "de_DE.UTF-8"}}, "fr_FR"},
        {"cut at the dot", "", {{"LC_ALL", "de_DE.UTF-8"}}, "de_DE"},
        {"C and POSIX are passed over",
         "",
         {{"LC_ALL", "C"}, {"LC_TIME", "POSIX"}, {"LANG", "sv_SE.UTF-8"}},
         "sv_SE"},
        {"a name that is only an encoding", "", {{"LC_ALL", ".UTF-8"}, {"LANG", "nl_NL"}}, "nl_NL"},
        {"C.UTF-8 is C", "", {{"LANG", "C.UTF-8"}}, "en_US"},
        {"LC_TIME when LC_ALL is unset",
         "",
         {{"LC_TIME", "fr_FR.UTF-8"}, {"LANG", "de_DE"}},
         "fr_FR"},
        {"a value that is not UTF-8 is passed over",
         "",
         {{"LC_ALL", "d\xE9_DE"}, {"LANG", "it_IT.UTF-8"}},
         "it_IT"},
        {"nothing set", "", {}, "en_US"},
    };
    for (const Case& c : cases) {
        const auto environment = [&](const char* name) -> const char* {
            auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second;
        };
        EXPECT_EQ(choose_text_locale(c.override_text, environment), c.locale) << c.name;
    }
}

TEST(VariableLocale, TheChoiceIsTrimmedOfAnyWhiteSpaceAndEmptyClearsIt) {
    const uint64_t start = variables_revision();
    set_variable_locale("\u3000 sv_SE\u00A0\t");
    EXPECT_EQ(current_locale(), "sv_SE");
    EXPECT_EQ(variables_revision(), start + 1);
    set_variable_locale(" \u2003 ");
    EXPECT_EQ(current_locale(),
              choose_text_locale("", [](const char* name) { return std::getenv(name); }));
    EXPECT_EQ(variables_revision(), start + 2);
}

}  // namespace
}  // namespace tandra
