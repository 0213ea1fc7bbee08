#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/uuid.h"
#include "render/generated/visualizer/visualizer_registry.h"
#include "testing/poll_until.h"
#include "tests/c_interface_support.h"
#include "tests/small_collection.h"

namespace tandra {
namespace {

using ffi_testing::commit;
using ffi_testing::core_threads;
using ffi_testing::create_source;
using ffi_testing::open_in_memory;
using ffi_testing::take;

// The system keeps 15 bytes of a thread's name.
constexpr const char* worker_name = "tandra-visualiz";

bool worker_runs() {
    const std::vector<std::string> running = core_threads();
    return std::find(running.begin(), running.end(), worker_name) != running.end();
}

TEST(CoreVisualizerWorker, RunsWhileTheCollectionHoldsAVisualizerAndEndsWithTheCore) {
    visualizer::VisualizerRegistry& registry = visualizer::visualizer_registry();
    // What earlier tests of this program left running (a graphics driver's workers take the
    // name of the thread that made their device) is not this core's.
    std::vector<std::string> before = core_threads();
    std::ranges::sort(before);
    ffi_testing::CoreHandle core = open_in_memory();
    ASSERT_NE(core, nullptr);
    // The new collection has no visualizer: nothing to analyse, no worker.
    ASSERT_TRUE(poll_until([] {
        const std::vector<std::string> running = core_threads();
        return std::find(running.begin(), running.end(), "tandra-vis-plan") != running.end();
    }));
    EXPECT_FALSE(worker_runs());

    const std::string id = take(core_new_id());
    const Uuid source = *parse_uuid_opt(id);
    commit(core, create_source(id, "tandra.visualizer", "Bars"));
    ASSERT_TRUE(poll_until(worker_runs));

    // Once a picture of it is drawn, the worker's next pass gives it a frame.
    registry.mark_drawn(source);
    ASSERT_TRUE(poll_until([&] { return registry.frame(source) != nullptr; }));

    // Deleting it drops its frame and the worker ends by itself.
    commit(core, R"({"cmd":"delete_node","id":")" + id + R"("})");
    ASSERT_TRUE(poll_until([] { return !worker_runs(); }));
    EXPECT_EQ(registry.frame(source), nullptr);
    EXPECT_FALSE(registry.animating());

    // Undone, the visualizer comes back and a new worker with it; closing ends it.
    EXPECT_NE(take(core_undo(core.get())).find("committed"), std::string::npos);
    ASSERT_TRUE(poll_until(worker_runs));
    core.reset();
    EXPECT_FALSE(worker_runs());
    std::vector<std::string> after = core_threads();
    std::ranges::sort(after);
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace tandra
