// Holding a browser profile folder: one hold per folder in this studio, none while another
// studio has it, and a hold let go takes the folder out of the held ones and unlocks the folder
// so that its profile can be cleared and held again.

#include "web/browser_profiles/profile_lock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "web/browser_profiles/browser_profiles.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;

constexpr const char* held_page_id = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5d";

class ProfileHold : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tandra-hold-XXXXXX").string();
        scratch_ = mkdtemp(pattern.data());
        root_ = browser_profiles_root(scratch_);
        folder_ = *browser_profile_folder(root_, held_page_id, true);
        fs::create_directories(folder_);
        std::ofstream(folder_ / "Cookies") << "session=1";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    }
    fs::path scratch_;
    fs::path root_;
    fs::path folder_;
};

TEST_F(ProfileHold, AHeldProfileIsKeptFromEveryoneUntilItsHoldGoes) {
    std::optional<ProfileLock> hold;
    {
        auto taken = ProfileLock::take(folder_);
        ASSERT_TRUE(taken) << taken.error();
        hold.emplace(std::move(*taken));
    }
    EXPECT_EQ(hold->folder(), folder_.string());
    EXPECT_TRUE(browser_profile_held(folder_.string()));
    EXPECT_EQ(ProfileLock::take(folder_).error(), profile_held_here_text);
    // This studio's own hold: the clear is taken, and waits for the hold to go.
    EXPECT_EQ(clear_browser_profile(root_, held_page_id, true), 1);
    EXPECT_TRUE(fs::exists(folder_ / "Cookies")) << "never emptied under its pages";

    // A hold moved on is still the one hold.
    ProfileLock moved = std::move(*hold);
    hold.reset();
    EXPECT_TRUE(browser_profile_held(folder_.string()));
    EXPECT_TRUE(fs::exists(folder_ / "Cookies"));

    { ProfileLock gone = std::move(moved); }
    EXPECT_FALSE(browser_profile_held(folder_.string()));
    {
        auto again = ProfileLock::take(folder_);
        ASSERT_TRUE(again.has_value());
        EXPECT_FALSE(fs::exists(folder_ / "Cookies")) << "the clear asked meanwhile, done first";
        EXPECT_FALSE(fs::exists(folder_ / browser_profile_clear_mark));
    }
    std::ofstream(folder_ / "Cookies") << "session=2";
    EXPECT_EQ(clear_browser_profile(root_, held_page_id, true), 1) << "the lock file was closed";
    EXPECT_FALSE(fs::exists(folder_ / "Cookies"));
    EXPECT_TRUE(ProfileLock::take(folder_).has_value());
}

TEST_F(ProfileHold, AFolderAnotherStudioHoldsOrThatCantHoldALockFileIsRefused) {
    // The other studio: a separate opening of the lock file under the same lock.
    const fs::path file = folder_ / browser_profile_lock_name;
    std::ofstream(file).close();
    const int other = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(ProfileLock::take(folder_).error(), profile_held_elsewhere_text);
    EXPECT_FALSE(browser_profile_held(folder_.string()));
    ::close(other);

    EXPECT_EQ(ProfileLock::take(scratch_ / "no-such-folder").error(),
              "the browser profile's lock file can't be opened: No such file or directory");
}

}  // namespace
}  // namespace tandra
