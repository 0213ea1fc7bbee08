#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avio.h>
}

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "output/sink/muxer/file_output.h"

namespace tandra::output {
namespace {

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class FileOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("tandra-file-output-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(FileOutputTest, EveryFlushReachesTheFileAndIsMadeDurable) {
    const std::filesystem::path file = folder / "out.bin";
    auto output = FileOutput::open(file);
    ASSERT_TRUE(output) << output.error();
    avio_write((*output)->io(), reinterpret_cast<const unsigned char*>("header"), 6);
    avio_flush((*output)->io());
    EXPECT_EQ(contents(file), "header");  // in the file before anything more is written
    avio_write((*output)->io(), reinterpret_cast<const unsigned char*>("+fragment"), 9);
    EXPECT_EQ((*output)->finish(), 0);
    EXPECT_EQ(contents(file), "header+fragment");
    EXPECT_GE((*output)->syncs(), 1u);
}

TEST_F(FileOutputTest, SeeksRewriteInPlace) {
    const std::filesystem::path file = folder / "out.bin";
    auto output = FileOutput::open(file);
    ASSERT_TRUE(output);
    AVIOContext* io = (*output)->io();
    avio_write(io, reinterpret_cast<const unsigned char*>("0000body"), 8);
    avio_seek(io, 0, SEEK_SET);
    avio_write(io, reinterpret_cast<const unsigned char*>("size"), 4);
    avio_seek(io, 8, SEEK_SET);
    avio_flush(io);
    EXPECT_EQ(avio_size(io), 8);
    EXPECT_EQ((*output)->finish(), 0);
    EXPECT_EQ(contents(file), "sizebody");
}

TEST_F(FileOutputTest, AFileThatCantBeMadeGivesTheSystemsError) {
    auto output = FileOutput::open(folder / "missing" / "out.bin");
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error(), ENOENT);
}

TEST_F(FileOutputTest, AFullDriveIsTheFirstFailure) {
    auto output = FileOutput::open("/dev/full");
    ASSERT_TRUE(output);
    avio_write((*output)->io(), reinterpret_cast<const unsigned char*>("data"), 4);
    avio_flush((*output)->io());
    EXPECT_EQ((*output)->failure(), ENOSPC);
    EXPECT_EQ((*output)->finish(), ENOSPC);
}

}  // namespace
}  // namespace tandra::output
