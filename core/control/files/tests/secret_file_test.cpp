#include "control/files/secret_file.h"

#include <unistd.h>

#include "files_fixture.h"

namespace tandra::control {
namespace {

using SecretFiles = FilesTest;

TEST_F(SecretFiles, FolderAndFileAreTheOwnersAloneWhateverTheUmask) {
    const std::filesystem::path target = folder_ / "deeper" / "remote-control.json";
    ASSERT_TRUE(write_file_atomically(target, "first"));
    EXPECT_EQ(file_text(target), "first");
    EXPECT_EQ(mode_of(target), 0600u);
    EXPECT_EQ(mode_of(target.parent_path()), 0700u);
    EXPECT_EQ(mode_of(folder_), 0700u);

    // A temporary an earlier run left readable by all is made private before it is written.
    const std::filesystem::path temporary = temporary_path_for(target);
    EXPECT_EQ(temporary.filename(), "remote-control.tmp" + std::to_string(::getpid()));
    put_file(temporary, "old");
    ::chmod(temporary.c_str(), 0666);
    ASSERT_TRUE(write_file_atomically(target, "second"));
    EXPECT_EQ(file_text(target), "second");
    EXPECT_EQ(mode_of(target), 0600u);
    EXPECT_FALSE(std::filesystem::exists(temporary));

    // A folder that already existed open to others is closed.
    std::filesystem::create_directories(root_ / "open");
    ::chmod((root_ / "open").c_str(), 0755);
    ASSERT_TRUE(write_file_atomically(root_ / "open" / "control.json", "{}"));
    EXPECT_EQ(mode_of(root_ / "open"), 0700u);
}

TEST_F(SecretFiles, AFailedWriteLeavesTheOldFileWhole) {
    const std::filesystem::path target = folder_ / "remote-control.json";
    ASSERT_TRUE(write_file_atomically(target, "kept"));
    // A folder where the temporary should go makes the write fail before any rename.
    std::filesystem::create_directories(temporary_path_for(target));
    const auto failed = write_file_atomically(target, "lost");
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error().find("can't create"), std::string::npos) << failed.error();
    EXPECT_EQ(file_text(target), "kept");
}

TEST_F(SecretFiles, DamagedFilesGoAsideUnderTheirTime) {
    const std::filesystem::path file = folder_ / "remote-control.json";
    ASSERT_TRUE(write_file_atomically(file, "damaged"));
    const auto copied = copy_aside(file, 5);
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->filename(), "remote-control.json.damaged-5");
    EXPECT_EQ(file_text(*copied), "damaged");
    EXPECT_EQ(mode_of(*copied), 0600u);
    const auto moved = move_aside(file, 6);
    ASSERT_TRUE(moved);
    EXPECT_EQ(file_text(folder_ / "remote-control.json.damaged-6"), "damaged");
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace tandra::control
