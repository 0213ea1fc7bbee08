#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "render/passes/shader_check/small_file.h"

namespace tandra::render {
namespace {

std::string scratch(const char* name) {
    return ::testing::TempDir() + "tandra-small-file-" + std::to_string(getpid()) + "-" + name;
}

TEST(SmallFile, ReadsSmallRegularFilesOnly) {
    const std::string text_path = scratch("shader.wgsl");
    std::ofstream(text_path) << "fn effect() {}";
    const std::string big_path = scratch("big.wgsl");
    std::ofstream(big_path) << std::string(17, 'x');
    const std::string fifo_path = scratch("fifo");
    ::unlink(fifo_path.c_str());
    ASSERT_EQ(mkfifo(fifo_path.c_str(), 0600), 0);

    struct Case {
        std::string path;
        bool read;
        std::string text;  // the bytes, or the reason
    };
    const Case cases[] = {
        {text_path, true, "fn effect() {}"},
        {big_path, false, "it's larger than 16 bytes"},
        {fifo_path, false, "it isn't a regular file"},  // no writer: must not block
        {"/dev/zero", false, "it isn't a regular file"},
        {::testing::TempDir(), false, "it isn't a regular file"},
        {scratch("missing"), false, "No such file or directory"},
    };
    for (const Case& c : cases) {
        const Result<std::string> got = read_small_regular_file(c.path, 16);
        ASSERT_EQ(got.has_value(), c.read) << c.path;
        EXPECT_EQ(got ? *got : got.error().message, c.text) << c.path;
    }
    std::remove(text_path.c_str());
    std::remove(big_path.c_str());
    std::remove(fifo_path.c_str());
}

}  // namespace
}  // namespace tandra::render
