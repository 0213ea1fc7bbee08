#include "base/core_module.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace tandra {
namespace {

namespace fs = std::filesystem;

// An installed core with the GPU library and the fonts beside it, one installed without them,
// and a core in a build tree whose checkout holds the setup's copies.
class CoreFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const fs::path& file :
             {root_ / "full/lib/libtandra_core.so", root_ / "full/lib/libwebgpu_wrapper.so",
              root_ / "bare/lib/libtandra_core.so", root_ / "checkout/build/core/libtandra_core.so",
              root_ / "checkout/.deps/libwebgpu_wrapper.so"}) {
            fs::create_directories(file.parent_path());
            std::ofstream(file) << "x";
        }
        fs::create_directories(root_ / "full/share/tandra-studio/fonts");
        fs::create_directories(root_ / "checkout/.deps/fonts");
    }
    void TearDown() override { fs::remove_all(root_); }

    const fs::path root_ =
        fs::temp_directory_path() / ("tandra-core-files-" + std::to_string(::getpid()));
};

TEST_F(CoreFiles, AnInstalledCoreReadsItsPrefixAndOnlyACoreInTheBuildTreeTheCheckout) {
    const CoreModule full{root_ / "full/lib/libtandra_core.so", false};
    const CoreModule bare{root_ / "bare/lib/libtandra_core.so", false};
    const CoreModule built{root_ / "checkout/build/core/libtandra_core.so", true};
    const fs::path gpu = root_ / "checkout/.deps/libwebgpu_wrapper.so";
    const fs::path fonts = root_ / "checkout/.deps/fonts";
    struct Case {
        const char* what;
        std::optional<CoreModule> core;
        fs::path installed;
        fs::path build_tree;
        fs::path found;
    };
    const std::vector<Case> cases = {
        {"installed library", full, "libwebgpu_wrapper.so", gpu,
         root_ / "full/lib/libwebgpu_wrapper.so"},
        {"installed fonts", full, "../share/tandra-studio/fonts", fonts,
         root_ / "full/share/tandra-studio/fonts"},
        // The checkout's copies are there, but an installed core never falls back on them: what
        // fails names the file its installation lacks.
        {"library missing from the installation", bare, "libwebgpu_wrapper.so", gpu,
         root_ / "bare/lib/libwebgpu_wrapper.so"},
        {"fonts missing from the installation", bare, "../share/tandra-studio/fonts", fonts,
         root_ / "bare/share/tandra-studio/fonts"},
        {"build tree library", built, "libwebgpu_wrapper.so", gpu, gpu},
        {"build tree fonts", built, "../share/tandra-studio/fonts", fonts, fonts},
        {"unknown core", std::nullopt, "libwebgpu_wrapper.so", gpu, gpu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core_file(c.core, c.installed, c.build_tree), c.found) << c.what;
    }
    // A core in the build tree with a copy beside it reads that copy first.
    std::ofstream(root_ / "checkout/build/core/libwebgpu_wrapper.so") << "x";
    EXPECT_EQ(core_file(built, "libwebgpu_wrapper.so", gpu),
              root_ / "checkout/build/core/libwebgpu_wrapper.so");
}

// The test program holds this code itself and was started from the build tree.
TEST(CoreModule, IsTheRunningProgramInTheBuildTree) {
    const std::optional<CoreModule> module = this_core_module();
    ASSERT_TRUE(module.has_value());
    EXPECT_EQ(module->path, fs::canonical("/proc/self/exe"));
    EXPECT_TRUE(module->in_build_tree);
}

}  // namespace
}  // namespace tandra
