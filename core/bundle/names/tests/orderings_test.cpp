// The orders lists are put in, on the Part's own examples, and the small pickers.

#include "bundle/names/orderings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace tandra::bundle {
namespace {

namespace fs = std::filesystem;

template <typename T, typename Order>
std::vector<T> sorted(std::vector<T> items, Order order) {
    std::stable_sort(items.begin(), items.end(), order);
    return items;
}

std::vector<std::string> names_of(const std::vector<fs::path>& paths) {
    std::vector<std::string> out;
    for (const fs::path& p : paths) {
        out.push_back(p.string());
    }
    return out;
}

TEST(Orderings, FileNamesSortByBytesAndFolderFilesByLowerCase) {
    EXPECT_EQ(names_of(sorted<fs::path>({"x/B.png", "x/a.png", "x/A.png"}, file_name_order)),
              (std::vector<std::string>{"x/A.png", "x/B.png", "x/a.png"}));
    // Equal keys keep the order they were collected in.
    EXPECT_EQ(names_of(sorted<fs::path>({"b.png", "A.png", "a.png"}, folder_file_order)),
              (std::vector<std::string>{"A.png", "a.png", "b.png"}));
    EXPECT_EQ(names_of(sorted<fs::path>({"Äpfel.png", "z.png", "äpfel.png", "a.png"},
                                        folder_file_order)),
              (std::vector<std::string>{"a.png", "z.png", "Äpfel.png", "äpfel.png"}));
    EXPECT_EQ(names_of(sorted<fs::path>({"x.png", "folder/", "a.png"}, folder_file_order)),
              (std::vector<std::string>{"folder/", "a.png", "x.png"}));
    // The full mapping: a final capital sigma lowers to the final small sigma.
    EXPECT_FALSE(folder_file_order("ΟΔΟΣ", "οδος"));
    EXPECT_FALSE(folder_file_order("οδος", "ΟΔΟΣ"));
}

TEST(Orderings, VersionsCompareByTheirThreeNumbers) {
    struct Case {
        std::string_view text;
        std::array<uint64_t, 3> key;
    };
    const Case cases[] = {
        {"1.10.0", {1, 10, 0}},
        {"2.0.0-beta", {2, 0, 0}},
        {"2.0.0+build.7", {2, 0, 0}},
        {"1.2", {1, 2, 0}},
        {"v1.2.3", {0, 2, 3}},
        {"18446744073709551615.1.1", {18446744073709551615ull, 1, 1}},
        {"18446744073709551616.1.1", {0, 1, 1}},
        {"1..3", {1, 0, 3}},
        {"1.2.3.4", {1, 2, 3}},
        {"1.+2.3", {1, 0, 0}},
        {"", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(version_key(c.text), c.key) << c.text;
    }
    EXPECT_TRUE(version_order("1.9.3", "1.10.0"));
    // Equal keys keep their collected order, so the later collected is the highest.
    const auto versions = sorted<std::string_view>({"2.0.0", "1.9.3", "2.0.0-beta"}, version_order);
    EXPECT_EQ(versions.back(), "2.0.0-beta");
    EXPECT_FALSE(version_order("1.2", "1.2.0"));
    EXPECT_FALSE(version_order("1.2.0", "1.2"));
}

TEST(Orderings, TextsByBytesAndPathsByComponents) {
    EXPECT_TRUE(text_order("abc", "abcd"));
    EXPECT_TRUE(text_order("Zeta", "alpha"));
    EXPECT_TRUE(text_order("z", "\xc3\xa4"));

    struct Case {
        std::string_view a;
        std::string_view b;
        int expected;  // -1: a first, 0: equal, 1: b first
    };
    const Case cases[] = {
        {"a/b", "a.txt", -1},
        {"a/b", "a\\b", 0},
        {"a//b", "a/b", 0},
        {"a/./b", "a/b", 0},
        {"a/b/", "a/b", 0},
        {"a/b/c", "a/b", 1},
        {"./a", "a", -1},
        {"/a", "a", -1},
        {"C:/a", "/a", -1},
        {"C:/a", "D:/a", -1},
        {"../a", "a", -1},
        {"..", ".", 1},
        {"B", "a", -1},
    };
    for (const Case& c : cases) {
        const int got = path_order(c.a, c.b) ? -1 : (path_order(c.b, c.a) ? 1 : 0);
        EXPECT_EQ(got, c.expected) << c.a << " vs " << c.b;
    }
}

TEST(Orderings, VisiblePlainFilesAreFilesNotHiddenAndNotFolders) {
    const fs::path dir = fs::temp_directory_path() / ("tandra-visible-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "plain.png") << "x";
    std::ofstream(dir / ".hidden.png") << "x";
    fs::create_symlink(dir / "plain.png", dir / "link.png");
    fs::create_symlink(dir / "plain.png", dir / ".hidden-link.png");
    fs::create_symlink(dir / "folder", dir / "folder-link");
    fs::create_symlink(dir / "gone.png", dir / "dangling.png");
    const std::pair<std::string, bool> cases[] = {
        {"plain.png", true},   {".hidden.png", false},  {"link.png", true},
        {".hidden-link.png", false}, {"folder", false}, {"folder-link", false},
        {"dangling.png", false}, {"missing.png", false},
    };
    for (const auto& [name, visible] : cases) {
        EXPECT_EQ(is_visible_plain_file(dir / name), visible) << name;
    }
    fs::remove_all(dir);
}

TEST(Orderings, NamesOfJsonObjectsAndEmptyTexts) {
    json::Array list;
    list.push_back(json::Object{{"name", "A"}});
    list.push_back(json::Object{{"name", 5}});
    list.push_back(json::Value("B"));
    list.push_back(json::Object{{"title", "C"}});
    list.push_back(json::Object{{"name", ""}});
    std::vector<std::string> names;
    for (const json::Value& element : list) {
        if (auto name = json_object_name(element)) {
            names.push_back(*name);
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A", ""}));

    EXPECT_EQ(non_empty_text(std::string()), std::nullopt);
    EXPECT_EQ(non_empty_text(std::nullopt), std::nullopt);
    EXPECT_EQ(non_empty_text(std::string(" ")), " ");
}

}  // namespace
}  // namespace tandra::bundle
