#include "base/file_text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

namespace tandra {
namespace {

TEST(FileText, ReadsAWholeFileAndSaysNothingWhereAReadFails) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("tandra-file-text-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string big(100000, 'x');
    big[0] = '\0';
    big.back() = 'y';
    {
        std::ofstream(folder / "big", std::ios::binary) << big;
        std::ofstream(folder / "empty", std::ios::binary);
    }
    EXPECT_EQ(read_file_text(folder / "big"), big);
    EXPECT_EQ(read_file_text(folder / "empty"), std::string());
    EXPECT_EQ(read_file_text(folder / "missing"), std::nullopt);
    // A directory opens but its read fails (EISDIR), as a /proc file of a process that has just
    // ended does (ESRCH): no text, and no exception.
    EXPECT_EQ(read_file_text(folder), std::nullopt);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tandra
