// Lists sorted by the case-insensitive name order, the two-text search and the scene-collection
// folder test with its listing.

#include "answers/plain/list_filters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "answers/plain/entry_orders.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> sorted(std::vector<std::string> names) {
    sort_by_name(names, [](const std::string& name) { return name; });
    return names;
}

TEST(ListNameOrder, CaseDoesNotDecideAndEqualKeysKeepTheirOrder) {
    EXPECT_EQ(sorted({"beta", "Alpha", "alpha"}), (std::vector<std::string>{"Alpha", "alpha", "beta"}));
    EXPECT_EQ(sorted({"beta", "alpha", "Alpha"}), (std::vector<std::string>{"alpha", "Alpha", "beta"}));
    EXPECT_EQ(sorted({"Zed", "apple"}), (std::vector<std::string>{"apple", "Zed"}));
    // Ä sorts as ä, whose bytes come after every ASCII letter.
    EXPECT_EQ(sorted({"\u00C4rger", "zebra", "Abend"}),
              (std::vector<std::string>{"Abend", "zebra", "\u00C4rger"}));
    EXPECT_TRUE(name_before("Ab", "abc"));
    EXPECT_FALSE(name_before("abc", "AB"));
    EXPECT_FALSE(name_before("same", "SAME"));
    EXPECT_FALSE(name_before("SAME", "same"));
}

TEST(ListNameOrder, TheSearchLooksInTheFirstTextThenTheSecond) {
    EXPECT_TRUE(search_keeps("", "anything", ""));
    EXPECT_TRUE(search_keeps("fade", "Cross Fade", "blend"));
    EXPECT_TRUE(search_keeps("blend", "Cross Fade", "Smooth BLEND"));
    EXPECT_FALSE(search_keeps("wipe", "Cross Fade", "blend"));
    // The search is taken as given: the caller lowers it.
    EXPECT_FALSE(search_keeps("Fade", "Cross Fade", ""));
}

struct ListFolder {
    fs::path path = fs::temp_directory_path() /
                    ("tandra-lists-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                     "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    ListFolder() { fs::create_directories(path); }
    ~ListFolder() { fs::remove_all(path); }
    fs::path make(const std::string& name, bool with_file) {
        fs::create_directories(path / name);
        if (with_file) std::ofstream(path / name / "collection.json") << "{}";
        return path / name;
    }
};

TEST(CollectionFolders, OnlyFoldersWithACollectionFileCountInNameOrder) {
    ListFolder folder;
    folder.make("beta", true);
    folder.make("Alpha", true);
    folder.make("empty", false);
    fs::create_directories(folder.path / "holds a folder" / "collection.json");
    const fs::path linked = folder.make("linked", false);
    fs::create_symlink(folder.path / "beta" / "collection.json", linked / "collection.json");
    const fs::path broken = folder.make("broken", false);
    fs::create_symlink(folder.path / "nowhere.json", broken / "collection.json");
    std::ofstream(folder.path / "a file") << "x";

    EXPECT_FALSE(is_collection_folder(folder.path / "holds a folder"));
    EXPECT_FALSE(is_collection_folder(broken));
    EXPECT_TRUE(is_collection_folder(linked));
    std::vector<std::string> names;
    for (const fs::path& path : collection_folders(folder.path)) names.push_back(path.filename());
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "linked"}));
    EXPECT_TRUE(collection_folders(folder.path / "missing").empty());
}

}  // namespace
}  // namespace tandra
