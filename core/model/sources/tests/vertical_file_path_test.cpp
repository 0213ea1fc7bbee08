// The vertical canvas's file beside the main canvas's one: the stem gets "-vertical", the
// extension and folder stay.

#include <gtest/gtest.h>

#include <string>

#include "model/sources/vertical_file_path.h"

namespace tandra {
namespace {

TEST(VerticalFilePath, AddsVerticalBeforeTheLastExtensionInTheSameFolder) {
    const struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {"/media/replays/Show.mp4", "/media/replays/Show-vertical.mp4"},
        {"archive.tar.gz", "archive.tar-vertical.gz"},
        {"/home/me/notes", "/home/me/notes-vertical"},
        {"/home/me/.hidden", "/home/me/.hidden-vertical"},
        {"clip.", "clip-vertical."},
        {"..", "..-vertical"},
        {"..foo", ".-vertical.foo"},
        {"/my.folder/shot", "/my.folder/shot-vertical"},
        {"/media/replays/", "/media/replays/-vertical"},
        {"", "-vertical"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vertical_file_path(c.path).string(), c.expected) << c.path;
    }
}

}  // namespace
}  // namespace tandra
