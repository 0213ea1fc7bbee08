// Checks over a whole opened package: every listed file read and verified, what it lists, the
// bytes of its media; and unpacking under a folder's descriptor, never through a link.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "bundle/package/opened_package.h"
#include "package_fixtures.h"

namespace tandra::bundle {
namespace {

using testing::FixtureEntry;

const FixtureEntry collection{"collection.json", "{}"};

// The package with the listed fingerprints of the named files changed.
std::string with_digest_of(const std::vector<FixtureEntry>& files,
                           const std::vector<std::string>& names, const std::string& other_bytes) {
    std::string manifest = testing::manifest_text("tandra.scenes", files);
    for (const FixtureEntry& file : files) {
        if (std::ranges::find(names, file.name) != names.end()) {
            manifest = testing::patched(manifest, testing::sha256_hex(file.bytes),
                                        testing::sha256_hex(other_bytes));
        }
    }
    std::vector<FixtureEntry> entries{{"manifest.json", manifest}};
    entries.insert(entries.end(), files.begin(), files.end());
    return testing::zip_bytes(entries);
}

TEST(PackageChecks, EveryListedFileIsVerifiedInManifestOrder) {
    const std::vector<FixtureEntry> files = {collection,
                                             {"media/0011/a.png", std::string(3000, 'a')},
                                             {"media/0022/b.png", "bb"},
                                             {"Media/c.png", "ccc"},
                                             {"mediax.png", "dddd"}};
    auto good = open_package_bytes(testing::package_bytes("tandra.scenes", files), std::nullopt);
    ASSERT_TRUE(good) << package_error_text(good.error());
    EXPECT_TRUE(check_all_listed(*good));
    EXPECT_EQ(listed_media_bytes(*good), 3002u);
    EXPECT_TRUE(package_lists(*good, "media/0022/b.png"));
    EXPECT_FALSE(package_lists(*good, "media/0022/B.png"));
    EXPECT_FALSE(package_lists(*good, "manifest.json"));

    struct Case {
        std::vector<std::string> changed;
        std::string text;
    };
    const Case cases[] = {
        {{"mediax.png"}, "This file has been changed or damaged since it was made: mediax.png"},
        {{"mediax.png", "media/0022/b.png"},
         "This file has been changed or damaged since it was made: media/0022/b.png"},
    };
    for (const Case& c : cases) {
        auto opened = open_package_bytes(with_digest_of(files, c.changed, "other"), std::nullopt);
        ASSERT_TRUE(opened) << c.text;
        auto checked = check_all_listed(*opened);
        ASSERT_FALSE(checked) << c.text;
        EXPECT_EQ(package_error_text(checked.error()), c.text);
        // A failed check leaves the package readable.
        EXPECT_EQ(read_listed_file(*opened, "collection.json").value(), "{}");
    }
}

TEST(PackageChecks, UnpackingInAFolderNeitherFollowsNorReplacesALink) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("tandra-unpack-at-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "in");
    std::ofstream(folder / "target.txt") << "target";
    std::filesystem::create_symlink(folder / "target.txt", folder / "in" / "planted.txt");
    std::filesystem::create_symlink(folder / "nowhere.txt", folder / "in" / "dangling.txt");
    const FixtureEntry data{"a.txt", "contents"};
    auto opened = open_package_bytes(testing::package_bytes("tandra.scenes", {collection, data}),
                                     std::nullopt);
    ASSERT_TRUE(opened);
    const int fd = ::open((folder / "in").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (const std::string name : {"planted.txt", "dangling.txt"}) {
        auto refused = unpack_entry_at(*opened, "a.txt", fd, name);
        ASSERT_FALSE(refused) << name;
        EXPECT_EQ(refused.error().fault, PackageFault::exists) << name;
    }
    ASSERT_TRUE(unpack_entry_at(*opened, "a.txt", fd, "a.txt"));
    ::close(fd);
    EXPECT_EQ(testing::read_file_bytes(folder / "target.txt"), "target");
    EXPECT_FALSE(std::filesystem::exists(folder / "nowhere.txt"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "in" / "planted.txt"));
    EXPECT_EQ(testing::read_file_bytes(folder / "in" / "a.txt"), "contents");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "in")) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"a.txt", "dangling.txt", "planted.txt"}));
    std::filesystem::remove_all(folder);
}

TEST(PackageChecks, Sha256HexIsLowerCaseHighNibbleFirst) {
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace tandra::bundle
