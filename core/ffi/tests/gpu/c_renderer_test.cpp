// The renderer's entry points: a host program opens a collection, makes a renderer, asks for the
// main canvas at a size and copies the program's frames out.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "control/window_requests.h"
#include "ffi/tandra_core.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using ffi_testing::open_in_memory;

TEST(CRenderer, NullHandlesAndBadArgumentsAreRefused) {
    EXPECT_EQ(core_renderer_last_error(nullptr), nullptr);
    uint8_t pixel[4] = {};
    EXPECT_EQ(core_frame_copy_main(nullptr, nullptr, 1, 1, pixel, 4), -1);
    EXPECT_EQ(core_renderer_want(nullptr, nullptr, 0, 64, 36), -1);
    EXPECT_EQ(core_frame_number(nullptr, 0), 0u);
    core_renderer_set_preview_hidden(nullptr, 1);
    core_renderer_release_studio_preview_want(nullptr);
    core_renderer_release_vertical_want(nullptr);
    EXPECT_EQ(core_renderer_keep_ready_estimate(nullptr), nullptr);
    core_renderer_free(nullptr);
}

TEST(CRenderer, AHostCopiesProgramFramesOfTheOpenCollection) {
    auto core = open_in_memory();
    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_NE(renderer, nullptr);
    std::atomic<int> notices{0};
    core_renderer_set_frame_callback(
        renderer, [](void* user) { ++*static_cast<std::atomic<int>*>(user); }, &notices);
    core_renderer_set_cpu_frames(renderer, 1);

    std::vector<uint8_t> buffer(64 * 36 * 4, 7);
    EXPECT_EQ(core_frame_copy_main(renderer, core.get(), 64, 36, buffer.data(), buffer.size() - 1),
              -1);
    EXPECT_EQ(std::string(core_renderer_last_error(renderer)), "bad size or buffer");
    EXPECT_EQ(core_renderer_want(renderer, core.get(), 1001, 64, 36), -1);
    EXPECT_EQ(core_renderer_want(renderer, core.get(), 1, 64, 36), 2);  // no vertical canvas

    int32_t answer = 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (answer == 1 && std::chrono::steady_clock::now() < deadline) {
        answer = core_frame_copy_main(renderer, core.get(), 64, 36, buffer.data(), buffer.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string last_error = core_renderer_last_error(renderer);
    const uint64_t copied = core_frame_copy_number(renderer, 0);
    core_renderer_free(renderer);
    ASSERT_EQ(answer, 0) << last_error;
    EXPECT_GE(copied, 1u);
    EXPECT_GE(notices.load(), 1);
    // The whole picture was written: the filler is gone everywhere.
    for (size_t i = 0; i < buffer.size(); ++i) {
        ASSERT_NE(buffer[i], 7) << "byte " << i;
    }
}

TEST(CRenderer, AFreedRendererIsNoLongerTheOneRemoteRequestsUse) {
    auto core = open_in_memory();
    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_NE(renderer, nullptr);
    TandraRenderer* other = core_renderer_new(nullptr);
    ASSERT_NE(other, nullptr);
    core_remote_attach_renderer(core.get(), renderer);
    core_renderer_free(other);
    EXPECT_EQ(attached_remote_core().renderer, renderer) << "another renderer's end leaves it";
    core_renderer_free(renderer);
    EXPECT_EQ(attached_remote_core().renderer, nullptr);
    EXPECT_EQ(attached_remote_core().core, core.get());
    core_remote_attach_renderer(nullptr, nullptr);
}

}  // namespace
}  // namespace tandra
