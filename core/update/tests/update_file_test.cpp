#include "update/update_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tandra::update {
namespace {

namespace fs = std::filesystem;

class UpdateFile : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("tandra-update-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::vector<uint8_t> bytes(std::string_view text) {
        return std::vector<uint8_t>(text.begin(), text.end());
    }

    fs::path folder;
};

TEST_F(UpdateFile, TheTemporaryIsAHiddenSiblingOfTheTarget) {
    EXPECT_EQ(update_temporary_path("/srv/Updates/setup.exe"),
              fs::path("/srv/Updates/.setup.exe.tandra-update"));
    EXPECT_EQ(update_temporary_path("/srv/Updates/"), fs::path("/srv/Updates/.app.tandra-update"));
    EXPECT_EQ(update_temporary_path("/srv/Updates/\xFF.bin"),
              fs::path("/srv/Updates/.app.tandra-update"));
    EXPECT_EQ(update_temporary_path("setup.exe"), fs::path());
}

TEST_F(UpdateFile, ASavedFileStandsWholeUnderItsNameAndTheTemporaryIsGone) {
    const fs::path target = folder / "setup.exe";
    ASSERT_TRUE(save_update_file(bytes("the whole update"), target));
    EXPECT_EQ(read(target), "the whole update");
    EXPECT_FALSE(fs::exists(folder / ".setup.exe.tandra-update"));
}

TEST_F(UpdateFile, ASaveReplacesAnEarlierFileAndALeftTemporary) {
    const fs::path target = folder / "setup.exe";
    std::ofstream(target) << "the old version, longer than the new one";
    std::ofstream(folder / ".setup.exe.tandra-update") << "a half-written earlier try, long";
    ASSERT_TRUE(save_update_file(bytes("new"), target));
    EXPECT_EQ(read(target), "new");
    EXPECT_FALSE(fs::exists(folder / ".setup.exe.tandra-update"));
}

TEST_F(UpdateFile, APathWithoutAFolderIsRefusedAndNothingIsWritten) {
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    const auto saved = save_update_file(bytes("x"), "setup.exe");
    fs::current_path(before);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), no_folder_error());
    EXPECT_EQ(saved.error().message(), "no folder");
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(UpdateFile, AFailedRenameLeavesNeitherTheTemporaryNorAChangedTarget) {
    // A folder that holds a file can't be replaced by a file.
    const fs::path target = folder / "setup.exe";
    fs::create_directory(target);
    std::ofstream(target / "kept") << "kept";
    const auto saved = save_update_file(bytes("new"), target);
    ASSERT_FALSE(saved);
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(read(target / "kept"), "kept");
    EXPECT_FALSE(fs::exists(folder / ".setup.exe.tandra-update"));
}

TEST_F(UpdateFile, AMissingFolderGivesTheSystemsErrorAsItIs) {
    const auto saved = save_update_file(bytes("x"), folder / "gone" / "setup.exe");
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), std::make_error_code(std::errc::no_such_file_or_directory));
    EXPECT_FALSE(fs::exists(folder / "gone"));
}

}  // namespace
}  // namespace tandra::update
