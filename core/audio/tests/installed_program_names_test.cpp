// The name lists of the installed-program index and the title test it tells a program's own
// executable from the tools beside it with.

#include <gtest/gtest.h>

#include "audio/application/installed/installed_program_names.h"

namespace tandra::audio {
namespace {

TEST(PathComponents, OnlyTheNamedPartsOfEitherSeparator) {
    const std::string path = R"(\\server\share/Games//Half-Life\)";
    EXPECT_EQ(path_components(path),
              (std::vector<std::string_view>{"server", "share", "Games", "Half-Life"}));
    EXPECT_TRUE(path_components("").empty());
    EXPECT_TRUE(path_components("//\\").empty());
    EXPECT_EQ(path_components("game.exe"), (std::vector<std::string_view>{"game.exe"}));
}

TEST(NameWordKeys, KeysLongerThanTwoBytes) {
    EXPECT_EQ(name_word_keys({"Counter-Strike", "2"}), (std::vector<std::string>{"counterstrike"}));
    EXPECT_EQ(name_word_keys({"GTA", "of", "!", "7"}), (std::vector<std::string>{"gta"}));
    // "Éa" is three bytes once lower-cased.
    EXPECT_EQ(name_word_keys({"Éa"}), (std::vector<std::string>{"éa"}));
}

KeyValueNode text_node(std::string key, std::string text) {
    return KeyValueNode{std::move(key), std::move(text)};
}
KeyValueNode block(std::string key, std::vector<KeyValueNode> children) {
    return KeyValueNode{std::move(key), std::move(children)};
}

TEST(SteamLibraryFolders, BothFormsOfTheListAndOnlyNumberedEntries) {
    const std::vector<KeyValueNode> children = {
        text_node("0", "C:\\Steam"),
        block("1", {text_node("label", "x"), text_node("PATH", "D:\\Library"),
                    text_node("path", "E:\\Second")}),
        text_node("contentstatsid", "123"),
        block("2", {block("path", {text_node("0", "nested")})}),
        block("3", {text_node("label", "no path")}),
        text_node("", "empty key counts as digits"),
    };
    EXPECT_EQ(
        steam_library_folders(children),
        (std::vector<SteamLibraryFolder>{
            {"C:\\Steam", true}, {"D:\\Library", true}, {"empty key counts as digits", true}}));
}

TEST(TitleMatchesExecutable, KeysWordsAndStems) {
    struct Case {
        std::string_view title;
        std::string_view executable;
        bool matches;
    };
    const Case cases[] = {
        {"Space Rangers 2", R"(C:\Games\SR2\rangers.exe)", true},
        {"Half Life 2", "C:/Games/hl2.exe", false},
        {"Star Hunt Deluxe", "/games/hunter.exe", true},
        {"Go Fly", "flyer.exe", false},
        {"EXE", ".exe", true},  // a file name of exactly ".exe" keeps it
        {"Ärger", "/spiele/ärger.EXE", true},
        {"!!!", "game.exe", false},
        {"Game", "/games/---.exe", false},
        {"Game", "", false},
        {"The Longest Journey", "longestjourney.exe", true},  // the whole title key holds it
        {"Tool", "toolkit_launcher.exe", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(title_matches_executable(c.title, c.executable), c.matches)
            << c.title << " / " << c.executable;
    }
}

}  // namespace
}  // namespace tandra::audio
