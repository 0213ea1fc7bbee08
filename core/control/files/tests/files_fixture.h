#pragma once
// A private temporary folder for one test, a fixed random source and a hand-set clock.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/clock.h"
#include "control/proto/pairing_code.h"
#include "testing/python_stand_in.h"

namespace tandra::control {

inline mode_t mode_of(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
}

inline std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

inline void put_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

// Random bytes 0x11, 0x11, ...: every secret reads "1111...".
inline void ones(std::span<uint8_t> out) {
    for (uint8_t& byte : out) {
        byte = 0x11;
    }
}

class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = testing::fresh_test_folder("remote-files");
        folder_ = root_ / "remote";
        // The strictest test of private modes: a umask that takes nothing away.
        old_umask_ = ::umask(0);
    }
    void TearDown() override {
        ::umask(old_umask_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    std::filesystem::path root_;
    std::filesystem::path folder_;
    ManualClock clock_{1'700'000'000'000};
    RandomSource random_ = ones;
    mode_t old_umask_ = 022;
};

}  // namespace tandra::control
