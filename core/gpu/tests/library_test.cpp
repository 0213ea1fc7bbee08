#include <gtest/gtest.h>

#include <string>

#include "gpu/library.h"
#include "gpu/render_check.h"
#include "gpu/sha256.h"
#include "gpu_testing.h"

namespace tandra::gpu {
namespace {

TEST(GpuLibrary, LoadsThePinnedBuildAndPassesTheSelfTest) {
    testing::prepare_test_environment();
    auto library = gpu_library();
    ASSERT_TRUE(library.has_value()) << library.error().message;
    auto device = testing::new_test_device();
    ASSERT_TRUE(device.has_value()) << device.error().message;
    auto checked = self_test(*device);
    EXPECT_TRUE(checked.has_value()) << checked.error().message;
}

TEST(GpuLibrary, AMissingFileReadsAsNotInstalled) {
    auto library = Library::open("/nonexistent/libwebgpu_wrapper.so", pinned_library_sha256);
    ASSERT_FALSE(library.has_value());
    EXPECT_EQ(library.error().message,
              "the graphics library is not installed (/nonexistent/libwebgpu_wrapper.so: No such "
              "file or directory)");
}

TEST(GpuLibrary, AFileOfAnotherBuildIsRefusedBeforeItLoads) {
    std::string path = library_path();
    std::string other(64, '0');
    auto library = Library::open(path, other);
    ASSERT_FALSE(library.has_value());
    EXPECT_EQ(library.error().message,
              "the graphics library is not the expected build (" + path + ": SHA-256 " +
                  std::string(pinned_library_sha256) + ", expected " + other + ")");
}

TEST(GpuLibrary, Sha256OfAKnownFile) {
    // The SHA-256 of the three bytes "abc".
    std::string path = ::testing::TempDir() + "/sha256-abc";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("abc", file);
    std::fclose(file);
    auto digest = file_sha256(path);
    ASSERT_TRUE(digest.has_value()) << digest.error().message;
    EXPECT_EQ(*digest, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace tandra::gpu
