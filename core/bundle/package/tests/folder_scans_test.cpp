// The folder scans on real folders: links to folders, folders whose names begin with a dot and
// folders named like files are told apart from what the package code looks for.

#include "bundle/package/folder_scans.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tandra::bundle {
namespace {

namespace fs = std::filesystem;

class FolderScans : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tandra-scans-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    void write(const fs::path& path) { std::ofstream(path, std::ios::binary) << "x"; }

    fs::path folder_;
};

TEST_F(FolderScans, TheVersionFindersTakeOnlyRealFoldersNotBeginningWithADot) {
    const fs::path plugin = folder_ / "plugin";
    fs::create_directories(plugin / ".install-1");
    fs::create_directories(folder_ / "elsewhere" / "2.0.0");
    fs::create_directory_symlink(folder_ / "elsewhere" / "2.0.0", plugin / "2.0.0");
    write(plugin / "3.0.0");  // a file, not a folder
    fs::create_directories(plugin / "1.2.0");

    EXPECT_EQ(find_staged_version_folder(plugin, "1.2.0"), std::nullopt);
    EXPECT_EQ(find_first_subfolder(plugin), std::optional<std::string>("1.2.0"));
    EXPECT_EQ(find_staged_version_folder(plugin, "1.0.0"), std::optional<std::string>("1.2.0"));

    fs::create_directories(plugin / "not-a-version");
    fs::remove_all(plugin / "1.2.0");
    EXPECT_EQ(find_first_subfolder(plugin), std::optional<std::string>("not-a-version"));
    EXPECT_EQ(find_staged_version_folder(plugin, ""), std::nullopt);
    EXPECT_EQ(find_first_subfolder(folder_ / "gone"), std::nullopt);
}

TEST_F(FolderScans, VisibleFilesAreThePlainFilesNotBeginningWithADot) {
    write(folder_ / "logo.png");
    write(folder_ / ".hidden.png");
    fs::create_directories(folder_ / "more.png");
    fs::create_symlink(folder_ / "logo.png", folder_ / "link.png");  // followed: a plain file
    fs::create_symlink(folder_ / "gone.png", folder_ / "dangling.png");
    auto files = visible_files_of_folder(folder_);
    ASSERT_TRUE(files);
    std::vector<std::string> names;
    for (const fs::path& file : *files) {
        names.push_back(file.filename().string());
    }
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"link.png", "logo.png"}));

    auto missing = visible_files_of_folder(folder_ / "gone");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), ENOENT);
}

TEST_F(FolderScans, ACollectionFolderHoldsAPlainCollectionFile) {
    fs::create_directories(folder_ / "real");
    write(folder_ / "real" / "collection.json");
    write(folder_ / "real" / "other.txt");
    fs::create_directories(folder_ / "folder-named" / "collection.json");
    fs::create_directories(folder_ / "linked");
    fs::create_symlink(folder_ / "real" / "collection.json",
                       folder_ / "linked" / "collection.json");
    fs::create_directories(folder_ / "empty");

    EXPECT_TRUE(collection_folder_test(folder_ / "real"));
    EXPECT_FALSE(collection_folder_test(folder_ / "folder-named"));
    EXPECT_FALSE(collection_folder_test(folder_ / "linked"));
    EXPECT_FALSE(collection_folder_test(folder_ / "empty"));
    EXPECT_FALSE(collection_folder_test(folder_ / "gone"));
}

}  // namespace
}  // namespace tandra::bundle
