#include "audio/application/installed/store_file_readers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <variant>

namespace tandra::audio {
namespace {

const std::string* text_of(const KeyValueNode& node) {
    return std::get_if<std::string>(&node.value);
}

const std::vector<KeyValueNode>* block_of(const KeyValueNode& node) {
    return std::get_if<std::vector<KeyValueNode>>(&node.value);
}

TEST(StoreFileReaders, TokensSkipCommentsAndConditionsAndResolveEscapes) {
    struct Case {
        std::string_view text;
        std::vector<std::string> texts;  // "{" and "}" stand for the markers
    };
    const Case cases[] = {
        {"// a comment\n\"name\" \"a \\\"b\\\"\" [$WIN32]\n", {"name", "a \"b\""}},
        {"a b c { d e }", {"a", "b", "c", "{", "d", "e", "}"}},
        {"\"x\\ny\\tz\\\\\"", {"x\ny\tz\\"}},
        {"\"open ended", {"open ended"}},
        {"\"ends in a backslash\\", {"ends in a backslash"}},
        {"a/b / c{d}e\"f\"", {"a/b", "/", "c", "{", "d", "}", "e", "f"}},
        {"[unclosed condition a b", {}},
        {"key // comment without a line feed", {"key"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> seen;
        for (const VdfToken& token : vdf_tokens(c.text)) {
            seen.push_back(token.kind == VdfToken::Kind::Open    ? "{"
                           : token.kind == VdfToken::Kind::Close ? "}"
                                                                 : token.text);
        }
        EXPECT_EQ(seen, c.texts) << c.text;
    }
}

TEST(StoreFileReaders, TheTreeKeepsFileOrderAndDropsWhatIsBroken) {
    const std::vector<KeyValueNode> two = parse_vdf("a b c { d e }");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].key, "a");
    EXPECT_EQ(*text_of(two[0]), "b");
    ASSERT_TRUE(block_of(two[1]));
    ASSERT_EQ(block_of(two[1])->size(), 1u);
    EXPECT_EQ((*block_of(two[1]))[0].key, "d");
    EXPECT_EQ(*text_of((*block_of(two[1]))[0]), "e");

    // A key followed by "}" in a nested block ends that block and the one around it.
    const std::vector<KeyValueNode> cut = parse_vdf("outer { inner { k v lone } after x } top y");
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[0].key, "outer");
    ASSERT_EQ(block_of(cut[0])->size(), 1u);
    EXPECT_EQ((*block_of(cut[0]))[0].key, "inner");
    // "after x" was read as the top level going on, "}" then ended it: "top y" is left over.
    EXPECT_EQ(cut[1].key, "after");

    // Duplicates are kept; a "{" where a key belongs is skipped; a lone last key is dropped.
    const std::vector<KeyValueNode> odd = parse_vdf("k 1 k 2 { x 3 } last");
    ASSERT_EQ(odd.size(), 3u);
    EXPECT_EQ(*text_of(odd[1]), "2");
    EXPECT_EQ(odd[2].key, "x");
    EXPECT_TRUE(parse_vdf("").empty());
    EXPECT_TRUE(parse_vdf("}}}{{{").empty());
}

TEST(StoreFileReaders, DeepNestingAndHugeTextsAreBounded) {
    // Ten thousand levels would recurse ten thousand frames deep: past the limit a block is
    // skipped whole, and the entries after it still read.
    std::string deep;
    for (int i = 0; i < 10000; ++i) {
        deep += "k {";
    }
    for (int i = 0; i < 10000; ++i) {
        deep += "}";
    }
    deep += " next value";
    const std::vector<KeyValueNode> top = parse_vdf(deep);
    ASSERT_EQ(top.size(), 2u);
    std::size_t levels = 0;
    for (const KeyValueNode* node = &top[0]; node; ++levels) {
        const std::vector<KeyValueNode>* children = block_of(*node);
        node = children && !children->empty() ? &(*children)[0] : nullptr;
    }
    EXPECT_EQ(levels, max_vdf_depth - 1);
    EXPECT_EQ(top[1].key, "next");

    std::string huge(max_store_file_bytes + 1, ' ');
    huge.replace(0, 3, "a b");
    EXPECT_TRUE(parse_vdf(huge).empty());
    huge.resize(max_store_file_bytes);
    EXPECT_EQ(parse_vdf(huge).size(), 1u);
}

TEST(StoreFileReaders, ASteamLibraryListFileGivesItsFolders) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("store-readers-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path list = folder / "libraryfolders.vdf";
    std::ofstream(list) << "\"LibraryFolders\"\n{\n\t\"contentstatsid\"\t\"1\"\n"
                           "\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/home/u/.steam/steam\"\n\t}\n"
                           "\t\"1\"\t\"/mnt/games/SteamLibrary\"\n}\n";
    const std::vector<SteamLibraryFolder> folders = library_list_folders(read_vdf_file(list));
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0].path, "/home/u/.steam/steam");
    EXPECT_EQ(folders[1].path, "/mnt/games/SteamLibrary");

    // A pipe where the list should be, a folder, a missing file: nothing, and no wait.
    const std::filesystem::path pipe = folder / "pipe.vdf";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_TRUE(read_vdf_file(pipe).empty());
    EXPECT_TRUE(read_vdf_file(folder).empty());
    EXPECT_TRUE(read_vdf_file(folder / "missing.vdf").empty());
    std::filesystem::remove_all(folder);
}

TEST(StoreFileReaders, XmlAttributesByPlainSearch) {
    struct Case {
        std::string_view text, element, attribute;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {R"(<Game><ShellVisuals DisplayName="Tom &amp;amp; Jerry"/></Game>)", "ShellVisuals",
         "DisplayName", "Tom &amp; Jerry"},
        {R"(<ShellVisuals DisplayName="Rock &amp; Roll &apos;n&apos; &quot;x&quot; &lt;"/>)",
         "ShellVisuals", "DisplayName", "Rock & Roll 'n' \"x\" &lt;"},
        {R"(<ExecutableList><Executable Name="game.exe"/></ExecutableList>)", "Executable", "Name",
         "game.exe"},
        {R"(<ExecutableList Name="list"><Executable Name="game.exe"/>)", "Executable", "Name",
         "game.exe"},
        // A plain search: looking for Name finds the end of DisplayName first.
        {R"(<Shell DisplayName="Shown" Name="inner"/>)", "Shell", "Name", "Shown"},
        {R"(<Shell DisplayName="ms-resource:AppDisplayName"/>)", "Shell", "DisplayName",
         std::nullopt},
        {R"(<Shell DisplayName=""/>)", "Shell", "DisplayName", std::nullopt},
        {R"(<Shell DisplayName="no end)", "Shell", "DisplayName", std::nullopt},
        {R"(<Shell DisplayName="x")", "Shell", "DisplayName", std::nullopt},  // no ">"
        {"<Shell", "Shell", "DisplayName", std::nullopt},
        {R"(<Other Name="x"/>)", "Shell", "Name", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xml_attribute(c.text, c.element, c.attribute), c.value) << c.text;
    }
}

}  // namespace
}  // namespace tandra::audio
