// The renderer handle's switches and texts through the C interface.

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "clock/renderer/gpu_priority.h"
#include "clock/renderer/renderer_handle.h"
#include "ffi/tandra_core.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using ffi_testing::take;

TEST(CRendererSwitches, ANullHandleAnswersEmptyTextsAndSettersDoNothing) {
    EXPECT_EQ(take(core_gpu_status_text(nullptr)), "");
    EXPECT_EQ(take(core_renderer_adapter_key(nullptr)), "");
    EXPECT_EQ(take(core_renderer_stats(nullptr)), "{}");
    core_renderer_set_app_active(nullptr, 1);
    core_renderer_set_keep_ready(nullptr, 1);
    core_renderer_set_shot_dir(nullptr, "/tmp");
    core_set_gpu_priority(7);
}

TEST(CRendererSwitches, TheGpuPriorityChoiceChangesTheProcessMode) {
    ASSERT_FALSE(gpu_priority_control().state().forced) << "run without TANDRA_GPU_PRIORITY";
    core_set_gpu_priority(0);
    ::testing::internal::CaptureStderr();
    core_set_gpu_priority(1);
    const GpuPriorityMode chosen = gpu_priority_mode();
    core_set_gpu_priority(1);  // no change: nothing to say
    core_set_gpu_priority(0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(chosen, GpuPriorityMode::stream_first);
    EXPECT_EQ(gpu_priority_mode(), GpuPriorityMode::balanced);
    EXPECT_EQ(said.rfind("GPU priority: stream first", 0), 0u) << said;
    EXPECT_NE(said.find("\nGPU priority: balanced"), std::string::npos) << said;
    EXPECT_EQ(said.find("this system has no GPU priority class"), std::string::npos) << said;
}

TEST(CRendererSwitches, TheDrawingCardIsNamedOnceTheRendererIsMade) {
    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_NE(renderer, nullptr);
    std::string status;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (status.empty() && std::chrono::steady_clock::now() < deadline) {
        status = take(core_gpu_status_text(renderer));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string key = take(core_renderer_adapter_key(renderer));
    std::string stats = take(core_renderer_stats(renderer));
    // The device's counts come with the renderer's report, which a busy clock thread may not give
    // within the answer's patience: asked again until it does.
    const std::string counts = R"("gpu":{"downscaled":0,"frames_dropped":0,"last":"","left_out":0,)"
                               R"("other_errors":0,"out_of_memory":0})";
    while (stats.find(R"("gpu":{})") != std::string::npos && std::chrono::steady_clock::now() < deadline) {
        stats = take(core_renderer_stats(renderer));
    }
    core_renderer_free(renderer);
    EXPECT_EQ(
        stats.rfind(
            "{\"captures\":{\"canvas_fps\":null,\"items\":[],\"notice\":null},\"caught_up\":", 0),
        0u)
        << stats;
    // The device's counts start at nothing.
    EXPECT_NE(stats.find(counts), std::string::npos) << stats;
    EXPECT_NE(status.find("llvmpipe"), std::string::npos) << status;
    // llvmpipe has no PCI slot or LUID: its key is its ids and name.
    EXPECT_TRUE(std::regex_match(key, std::regex("[0-9a-f]{4,}:[0-9a-f]{4,} llvmpipe[^|]*\\|[a-z]*"
                                                 "\\|name:[0-9a-f]{4,}:[0-9a-f]{4,}:llvmpipe.*")))
        << key;
}

TEST(CRendererSwitches, TheShotFolderAndTheActiveApplication) {
    TandraRenderer* renderer = core_renderer_new(nullptr);
    core_renderer_set_shot_dir(renderer, "/tmp/shots");
    EXPECT_EQ(*renderer->state->shot_dir.strict(), "/tmp/shots");
    for (const char* clears : {"", "\xff\xfe", static_cast<const char*>(nullptr)}) {
        core_renderer_set_shot_dir(renderer, "/tmp/shots");
        core_renderer_set_shot_dir(renderer, clears);
        EXPECT_FALSE(*renderer->state->shot_dir.strict());
    }
    core_renderer_set_app_active(renderer, 0);
    EXPECT_TRUE(renderer->state->background.load());
    renderer->state->previews_reduced = true;
    core_renderer_set_app_active(renderer, 1);
    EXPECT_FALSE(renderer->state->background.load());
    EXPECT_FALSE(renderer->state->previews_reduced.load());
    core_renderer_set_keep_ready(renderer, 2);
    EXPECT_TRUE(renderer->state->keep_ready.load());
    core_renderer_free(renderer);
}

}  // namespace
}  // namespace tandra
