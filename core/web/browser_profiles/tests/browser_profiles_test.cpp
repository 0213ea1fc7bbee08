#include "web/browser_profiles/browser_profiles.h"
#include "web/browser_profiles/profile_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tandra {
namespace {

namespace fs = std::filesystem;

constexpr const char* page_id = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";
constexpr const char* other_id = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5c";

class Profiles : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tandra-profiles-XXXXXX").string();
        scratch_ = mkdtemp(pattern.data());
        root_ = browser_profiles_root(scratch_);
        fill(root_ / "web");
        fill(root_ / "pages" / page_id);
        fill(root_ / "pages" / other_id);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    }

    // What a browser keeps: files and folders of site data.
    static void fill(const fs::path& folder) {
        fs::create_directories(folder / "Local Storage" / "leveldb");
        std::ofstream(folder / "Cookies") << "session=1";
        std::ofstream(folder / "Local Storage" / "leveldb" / "000003.log") << "token";
    }
    static bool holds_data(const fs::path& folder) {
        return fs::exists(folder / "Cookies") && fs::exists(folder / "Local Storage");
    }
    static bool emptied(const fs::path& folder) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename() != browser_profile_lock_name) {
                return false;
            }
        }
        return true;
    }

    fs::path scratch_;
    fs::path root_;
};

TEST_F(Profiles, ALocalPageClearsOnlyItsOwnProfile) {
    EXPECT_EQ(clear_browser_profile(root_, page_id, true), 1);
    EXPECT_TRUE(emptied(root_ / "pages" / page_id));
    EXPECT_TRUE(holds_data(root_ / "pages" / other_id));
    EXPECT_TRUE(holds_data(root_ / "web"));
}

TEST_F(Profiles, AnyFormOfTheIdNamesTheSameProfile) {
    EXPECT_EQ(clear_browser_profile(root_, "{0190A1B2-C3D4-7E5F-8A9B-0C1D2E3F4A5B}", true), 1);
    EXPECT_TRUE(emptied(root_ / "pages" / page_id));
}

TEST_F(Profiles, AWebPageSignsEveryWebPageOut) {
    EXPECT_EQ(clear_browser_profile(root_, other_id, false), 1);
    EXPECT_TRUE(emptied(root_ / "web"));
    EXPECT_TRUE(holds_data(root_ / "pages" / page_id));
    EXPECT_TRUE(holds_data(root_ / "pages" / other_id));
}

TEST_F(Profiles, NothingStoredIsCleared) {
    EXPECT_EQ(clear_browser_profile(scratch_ / "elsewhere", page_id, true), 1);
    EXPECT_EQ(clear_browser_profile(scratch_ / "elsewhere", page_id, false), 1);
}

TEST_F(Profiles, TextsThatAreNoIdNameNoFolder) {
    fs::create_directories(root_ / "pages" / ".." / "web");
    for (const char* text : {"", "..", "../web", "web", "/tmp", "0190a1b2-c3d4-7e5f-8a9b"}) {
        EXPECT_EQ(clear_browser_profile(root_ / "pages", text, true), 0) << text;
        EXPECT_EQ(clear_browser_profile(root_, text, false), 0) << text;
        EXPECT_EQ(browser_profile_folder(root_, text, true), std::nullopt) << text;
    }
    EXPECT_TRUE(holds_data(root_ / "web"));
}

TEST_F(Profiles, AProfileHeldOpenIsLeftAlone) {
    const fs::path folder = root_ / "pages" / page_id;
    const int held = ::open((folder / browser_profile_lock_name).c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(clear_browser_profile(root_, page_id, true), 0);
    EXPECT_TRUE(holds_data(folder));
    ::close(held);
    EXPECT_EQ(clear_browser_profile(root_, page_id, true), 1);
    EXPECT_TRUE(emptied(folder));
}

// Another studio still finds a profile this studio marked for clearing held.
TEST_F(Profiles, AProfileThisStudioHoldsStaysHeldWhileItsClearWaits) {
    const fs::path folder = root_ / "web";
    auto hold = ProfileLock::take(folder);
    ASSERT_TRUE(hold) << hold.error();
    EXPECT_EQ(clear_browser_profile(root_, page_id, false), 1);
    EXPECT_TRUE(holds_data(folder));
    EXPECT_TRUE(fs::exists(folder / browser_profile_clear_mark));
    const int other = ::open((folder / browser_profile_lock_name).c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "the lock file is the same, still held";
    ::close(other);
}

// Each clear of a held profile marks it anew, with a number later than any mark before it, so
// its running pages can tell a clear they haven't acted on.
TEST_F(Profiles, EachClearOfAHeldProfileMarksItWithALaterNumber) {
    const fs::path folder = root_ / "web";
    auto hold = ProfileLock::take(folder);
    ASSERT_TRUE(hold) << hold.error();
    EXPECT_EQ(browser_profile_mark_number(folder), std::nullopt);
    ASSERT_EQ(clear_browser_profile(root_, page_id, false), 1);
    const std::optional<uint64_t> first = browser_profile_mark_number(folder);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, browser_profile_marks());
    // A clear of a profile nobody holds is done at once and marks nothing.
    ASSERT_EQ(clear_browser_profile(root_, other_id, true), 1);
    EXPECT_EQ(browser_profile_marks(), *first);
    ASSERT_EQ(clear_browser_profile(root_, page_id, false), 1);
    const std::optional<uint64_t> second = browser_profile_mark_number(folder);
    ASSERT_TRUE(second);
    EXPECT_GT(*second, *first);
    EXPECT_EQ(*second, browser_profile_marks());
}

TEST_F(Profiles, AProfileFolderThatIsALinkIsNotFollowed) {
    const fs::path outside = scratch_ / "outside";
    fill(outside);
    fs::remove_all(root_ / "pages" / page_id);
    fs::create_directory_symlink(outside, root_ / "pages" / page_id);
    EXPECT_EQ(clear_browser_profile(root_, page_id, true), 0);
    EXPECT_TRUE(holds_data(outside));
}

}  // namespace
}  // namespace tandra
