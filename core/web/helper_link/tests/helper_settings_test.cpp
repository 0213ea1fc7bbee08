// The dirty-rectangle switch and which changed rectangles are used, and the run's folder: its
// place, what it removes of earlier runs' folders and what it leaves.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>

#include "helper_fixture.h"
#include "web/helper_link/helper_settings.h"

namespace tandra::web::testing {
namespace {

namespace fs = std::filesystem;

TEST(HelperSettings, DirtyRectanglesAreOffOnlyForOff) {
    const struct {
        std::optional<std::string_view> value;
        bool on;
    } cases[] = {
        {std::nullopt, true},  {"off", false},    {" OFF ", false},     {"Off", false},
        {"\xe3\x80\x80oFf\xc2\xa0", false},  // ideographic and no-break spaces around it
        {"offf", true},        {"of", true},      {"no", true},         {"0", true},
        {"false", true},       {"", true},        {"o ff", true},       {"\xff" "off", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? std::string(*c.value) : std::string("(not set)"));
        EXPECT_EQ(web_dirty_from(c.value), c.on);
    }
}

TEST(HelperSettings, OnlyTheNumberOneGivesEveryPageAHelperOfItsOwn) {
    const struct {
        std::optional<std::string_view> value;
        bool solo;
    } cases[] = {
        {"1", true}, {" 1 ", true}, {"+1", true}, {"01", true}, {"2", false}, {"0", false},
        {"-1", false}, {"one", false}, {"", false}, {"+", false}, {"1x", false}, {std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? std::string(*c.value) : std::string("(not set)"));
        EXPECT_EQ(one_page_per_helper_from(c.value), c.solo);
    }
}

TEST(HelperSettings, AChangedRectangleIsUsedOnlyWhenItLiesInsideThePicture) {
    const struct {
        BlockRect changed;
        bool dirty;
        std::optional<PageDirtyRect> used;
    } cases[] = {
        {{10, 5, 30, 40}, true, PageDirtyRect{10, 5, 30, 40}},
        {{0, 0, 64, 48}, true, PageDirtyRect{0, 0, 64, 48}},  // the whole picture, edge to edge
        {{10, 5, 30, 40}, false, std::nullopt},               // switched off
        {{0, 0, 0, 0}, true, std::nullopt},                   // the helper's "everything"
        {{10, 20, 0, 40}, true, std::nullopt},
        {{-1, 0, 10, 10}, true, std::nullopt},
        {{0, -5, 10, 10}, true, std::nullopt},
        {{60, 0, 5, 10}, true, std::nullopt},  // one column past the right edge
        {{0, 40, 10, 9}, true, std::nullopt},  // one row past the bottom
        {{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, true, std::nullopt},
        {{1, 1, INT_MAX, INT_MAX}, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.changed.x) + "," + std::to_string(c.changed.y) + " " +
                     std::to_string(c.changed.width) + "x" + std::to_string(c.changed.height));
        EXPECT_EQ(used_changed_rect(c.changed, 64, 48, c.dirty), c.used);
    }
}

TEST(HelperSettings, TheRunsFolderIsTheUsersOwnOrPerUserInTheSharedTemporaryFolder) {
    EXPECT_EQ(web_runs_folder("/home/u/.local", "/tmp", 1000), fs::path("/home/u/.local/tandra-studio-web"));
    EXPECT_EQ(web_runs_folder("", "/tmp", 1000), fs::path("/tmp/tandra-studio-web-1000"));
    EXPECT_EQ(web_runs_folder(std::nullopt, "/var/tmp", 0), fs::path("/var/tmp/tandra-studio-web-0"));
}

// Makes `folder` with a ".lock" file inside; the descriptor when `hold`, else -1.
int run_left(const fs::path& folder, bool lock_file, bool hold) {
    fs::create_directories(folder);
    if (!lock_file) {
        return -1;
    }
    const int fd = ::open((folder / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    std::ofstream(folder / "left.txt") << "kept by a run";
    if (!hold) {
        ::close(fd);
        return -1;
    }
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    return fd;
}

bool lock_is_held(const fs::path& folder) {
    const int fd = ::open((folder / ".lock").c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

TEST(HelperSettings, AMadeRunFolderRemovesOnlyWhatEndedRunsLeft) {
    ScratchFolder scratch;
    const fs::path runs = scratch.path() / "tandra-studio-web";
    const auto now = fs::file_time_type::clock::now();
    const int held = run_left(runs / "100-1", true, true);  // a running studio's
    run_left(runs / "101-1", true, false);                   // a crashed run's
    run_left(runs / "102-1", false, false);
    fs::last_write_time(runs / "102-1", now - std::chrono::hours(25));
    run_left(runs / "103-1", false, false);
    fs::last_write_time(runs / "103-1", now - std::chrono::hours(23));
    run_left(runs / "104-1", false, false);
    fs::last_write_time(runs / "104-1", now + std::chrono::hours(48));
    // A link to an ended run's folder elsewhere: the link goes, never what it names.
    const fs::path elsewhere = scratch.path() / "elsewhere";
    run_left(elsewhere, true, false);
    fs::create_directory_symlink(elsewhere, runs / "105-1");
    std::ofstream(runs / "106-1") << "a file, not a run's folder";

    auto made = make_run_folder(runs, false, 4242, 7, now);
    ASSERT_TRUE(made) << made.error().message;
    EXPECT_EQ(made->folder(), runs / "4242-7");
    EXPECT_TRUE(lock_is_held(made->folder())) << "this run's lock is held while it lasts";
    const struct {
        const char* name;
        bool kept;
    } expected[] = {{"100-1", true},  {"101-1", false}, {"102-1", false}, {"103-1", true},
                    {"104-1", true},  {"105-1", false}, {"106-1", true}};
    for (const auto& e : expected) {
        EXPECT_EQ(fs::exists(fs::symlink_status(runs / e.name)), e.kept) << e.name;
    }
    EXPECT_TRUE(fs::exists(elsewhere / "left.txt"));

    // A second studio at once: a folder of its own, and the first one's is left alone.
    auto second = make_run_folder(runs, false, 4243, 8, now);
    ASSERT_TRUE(second) << second.error().message;
    EXPECT_TRUE(fs::is_directory(runs / "4242-7"));
    EXPECT_TRUE(fs::is_directory(runs / "4243-8"));
    ::close(held);
}

TEST(HelperSettings, ASharedPlacesRunsFolderIsRefusedWhenItIsALink) {
    ScratchFolder scratch;
    const fs::path target = scratch.path() / "someone-elses";
    run_left(target / "100-1", true, false);
    const fs::path runs = scratch.path() / "tandra-studio-web-1000";
    fs::create_directory_symlink(target, runs);
    const auto made = make_run_folder(runs, true, 4242, 7, fs::file_time_type::clock::now());
    ASSERT_FALSE(made);
    EXPECT_TRUE(made.error().message.starts_with("a folder for web overlays (" + runs.string() + "): "))
        << made.error().message;
    EXPECT_TRUE(fs::exists(target / "100-1" / "left.txt")) << "nothing removed through the link";

    // Its own folder is made private.
    const fs::path own = scratch.path() / "own";
    fs::create_directories(own);
    fs::permissions(own, fs::perms::all);
    ASSERT_TRUE(make_run_folder(own, true, 4242, 7, fs::file_time_type::clock::now()));
    EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_all);
}

}  // namespace
}  // namespace tandra::web::testing
