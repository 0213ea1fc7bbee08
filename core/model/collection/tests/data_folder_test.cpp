#include "json/testing/record_test_support.h"
#include "model/automation/condition.h"
#include "model/collection/data_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace tandra {
namespace {

namespace fs = std::filesystem;

struct BaseCase {
    std::string label;
    DataFolderEnvironment env;
    std::string data_dir;
    std::vector<std::string> legacy;
};

TEST(DataFolderPath, BaseIsAppdataThenXdgDataHomeThenHomeThenTheCurrentFolder) {
    const BaseCase cases[] = {
        {"nothing set", {}, "./Dunmere/Tandra Studio", {}},
        {"APPDATA",
         {"/users/ann/AppData", std::nullopt, std::nullopt},
         "/users/ann/AppData/Dunmere/Tandra Studio",
         {"/users/ann/AppData/Brackwater Media/Tandra Studio",
          "/users/ann/AppData/Orbisk/Tandra Studio"}},
        {"APPDATA before the others",
         {"/a", "/xdg", "/home/ann"},
         "/a/Dunmere/Tandra Studio",
         {"/a/Brackwater Media/Tandra Studio", "/a/Orbisk/Tandra Studio"}},
        {"APPDATA taken without a check",
         {"", std::nullopt, "/home/ann"},
         "Dunmere/Tandra Studio",
         {"Brackwater Media/Tandra Studio", "Orbisk/Tandra Studio"}},
        {"XDG_DATA_HOME",
         {std::nullopt, "/xdg", "/home/ann"},
         "/xdg/Dunmere/Tandra Studio",
         {"/xdg/Brackwater Media/Tandra Studio", "/xdg/Orbisk/Tandra Studio"}},
        {"relative XDG_DATA_HOME ignored",
         {std::nullopt, "xdg", "/home/ann"},
         "/home/ann/.local/share/Dunmere/Tandra Studio",
         {"/home/ann/.local/share/Brackwater Media/Tandra Studio",
          "/home/ann/.local/share/Orbisk/Tandra Studio"}},
        {"empty XDG_DATA_HOME ignored",
         {std::nullopt, "", "/home/ann"},
         "/home/ann/.local/share/Dunmere/Tandra Studio",
         {"/home/ann/.local/share/Brackwater Media/Tandra Studio",
          "/home/ann/.local/share/Orbisk/Tandra Studio"}},
        {"empty HOME", {std::nullopt, std::nullopt, ""}, "./Dunmere/Tandra Studio", {}},
    };
    for (const BaseCase& c : cases) {
        EXPECT_EQ(data_dir_for(c.env).string(), c.data_dir) << c.label;
        std::vector<std::string> legacy;
        for (const fs::path& dir : legacy_data_dirs_for(c.env))
            legacy.push_back(dir.string());
        EXPECT_EQ(legacy, c.legacy) << c.label;
    }
}

// A fresh folder standing in for the per-user base, removed afterwards.
class DataFolderMove : public testing::Test {
  protected:
    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        base_ = fs::temp_directory_path() /
                ("tandra-data-folder-" + std::to_string(getpid()) + "-" + test->name());
        fs::remove_all(base_);
        fs::create_directories(base_);
        env_.appdata = base_.string();
    }

    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(base_, ignored);
    }

    fs::path current() const { return data_dir_for(env_); }
    fs::path brackwater() const { return base_ / "Brackwater Media" / "Tandra Studio"; }
    fs::path orbisk() const { return base_ / "Orbisk" / "Tandra Studio"; }

    void migrate() const { migrate_legacy_data_dir_from(current(), legacy_data_dirs_for(env_)); }

    // A folder holding one file that names where it came from.
    static void make_data(const fs::path& dir, const std::string& mark) {
        fs::create_directories(dir);
        std::ofstream(dir / "mark") << mark;
    }

    static std::optional<std::string> mark_in(const fs::path& dir) {
        std::ifstream file(dir / "mark");
        std::string mark;
        if (!(file >> mark))
            return std::nullopt;
        return mark;
    }

    fs::path base_;
    DataFolderEnvironment env_;
};

TEST_F(DataFolderMove, BrackwaterFolderWinsAndOrbiskStays) {
    make_data(brackwater(), "brackwater");
    make_data(orbisk(), "orbisk");
    migrate();
    EXPECT_EQ(mark_in(current()), "brackwater");
    EXPECT_FALSE(fs::exists(base_ / "Brackwater Media"));
    EXPECT_EQ(mark_in(orbisk()), "orbisk");
}

TEST_F(DataFolderMove, AnythingAtTheCurrentPathLeavesOlderFoldersAlone) {
    struct Case {
        std::string label;
        void (*make_current)(const fs::path& at, const fs::path& elsewhere);
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& at, const fs::path&) { make_data(at, "current"); }},
        {"a file",
         [](const fs::path& at, const fs::path&) {
             fs::create_directories(at.parent_path());
             std::ofstream(at) << "current";
         }},
        {"a link to a folder",
         [](const fs::path& at, const fs::path& elsewhere) {
             make_data(elsewhere, "current");
             fs::create_directories(at.parent_path());
             fs::create_directory_symlink(elsewhere, at);
         }},
    };
    for (const Case& c : cases) {
        make_data(brackwater(), "brackwater");
        make_data(orbisk(), "orbisk");
        c.make_current(current(), base_ / "elsewhere");
        migrate();
        EXPECT_EQ(mark_in(brackwater()), "brackwater") << c.label;
        EXPECT_EQ(mark_in(orbisk()), "orbisk") << c.label;
        fs::remove_all(base_ / "Dunmere");
        fs::remove_all(base_ / "elsewhere");
    }
}

TEST_F(DataFolderMove, EmptiedMakerFolderIsRemovedOneHoldingOtherFilesStays) {
    struct Case {
        std::string label;
        fs::path old_dir;
        bool other_file;
    };
    const Case cases[] = {
        {"emptied Brackwater Media", brackwater(), false},
        {"emptied Orbisk", orbisk(), false},
        {"Brackwater Media with another file", brackwater(), true},
        {"Orbisk with another file", orbisk(), true},
    };
    for (const Case& c : cases) {
        make_data(c.old_dir, "old");
        if (c.other_file)
            std::ofstream(c.old_dir.parent_path() / "other.txt") << "kept";
        migrate();
        EXPECT_EQ(mark_in(current()), "old") << c.label;
        EXPECT_EQ(fs::exists(c.old_dir.parent_path()), c.other_file) << c.label;
        EXPECT_FALSE(fs::exists(c.old_dir)) << c.label;
        fs::remove_all(base_ / "Dunmere");
        fs::remove_all(c.old_dir.parent_path());
    }
}

TEST_F(DataFolderMove, LinkToAFolderCountsAsAnOlderFolderAndAFileDoesNot) {
    fs::create_directories(brackwater().parent_path());
    std::ofstream(brackwater()) << "not a folder";
    make_data(base_ / "real orbisk", "orbisk");
    fs::create_directories(orbisk().parent_path());
    fs::create_directory_symlink(base_ / "real orbisk", orbisk());

    migrate();
    EXPECT_TRUE(fs::is_regular_file(brackwater()));
    EXPECT_TRUE(fs::is_symlink(current()));  // the link itself was moved
    EXPECT_EQ(mark_in(current()), "orbisk");
    EXPECT_FALSE(fs::exists(base_ / "Orbisk"));
}

TEST_F(DataFolderMove, DataFolderMovesOnlyOnItsFirstCall) {
    DataFolder folder([this] { return env_; });
    make_data(brackwater(), "brackwater");
    EXPECT_EQ(folder.dir(), current());
    EXPECT_EQ(mark_in(current()), "brackwater");

    fs::remove_all(current());
    make_data(orbisk(), "orbisk");
    EXPECT_EQ(folder.dir(), current());
    EXPECT_FALSE(fs::exists(current()));
    EXPECT_EQ(mark_in(orbisk()), "orbisk");
}

TEST_F(DataFolderMove, FailedFirstMoveIsNotTriedAgain) {
    DataFolder folder([this] { return env_; });
    make_data(brackwater(), "brackwater");
    std::ofstream(base_ / "Dunmere") << "in the way";  // the current folder's parent cannot be made

    EXPECT_EQ(folder.dir(), current());
    EXPECT_EQ(mark_in(brackwater()), "brackwater");

    fs::remove(base_ / "Dunmere");
    EXPECT_EQ(folder.dir(), current());
    EXPECT_EQ(mark_in(brackwater()), "brackwater");
    EXPECT_FALSE(fs::exists(base_ / "Dunmere"));
}

TEST_F(DataFolderMove, ProcessDataFolderFollowsTheEnvironment) {
    const char* saved = std::getenv("APPDATA");
    const std::optional<std::string> previous =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    ASSERT_EQ(setenv("APPDATA", base_.c_str(), 1), 0);

    EXPECT_EQ(data_dir(), base_ / "Dunmere" / "Tandra Studio");
    EXPECT_EQ(legacy_data_dirs(), (std::vector<fs::path>{brackwater(), orbisk()}));
    make_data(brackwater(), "brackwater");
    migrate_legacy_data_dir(current());
    EXPECT_EQ(mark_in(current()), "brackwater");

    if (previous)
        setenv("APPDATA", previous->c_str(), 1);
    else
        unsetenv("APPDATA");
}

}  // namespace
}  // namespace tandra
