#include "render/card/gpu_faults/fault_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandra::render {
namespace {

struct Gate {
    GpuHealth health{[](std::string_view) {}};
    FaultGateState state;
    std::vector<std::string> released;
    GpuCacheHooks hooks{
        [this] { released.push_back("frame entries"); },
        [this] { released.push_back("effects results"); },
        [this] { released.push_back("slideshow results"); },
        [this] { released.push_back("background removal"); },
        [this] { released.push_back("used"); },
    };
    std::optional<RenderError> pass() { return pass_fault_gate(state, health, hooks); }
};

const std::vector<std::string> every_cache = {"frame entries", "effects results",
                                              "slideshow results", "background removal",
                                              "used"};

TEST(FaultGate, OneOutOfMemoryReportStopsOneStepAndReleasesTheCaches) {
    Gate g;
    EXPECT_EQ(g.pass(), std::nullopt);
    g.health.note_gpu_error({gpu::ErrorKind::OutOfMemory, "no room"});
    EXPECT_EQ(g.pass(), (RenderError{RenderError::Kind::OutOfMemory,
                                     "the graphics card is out of memory"}));
    EXPECT_EQ(g.released, every_cache);
    EXPECT_EQ(g.state.cache_releases, 1u);
    EXPECT_EQ(g.pass(), std::nullopt);
    EXPECT_EQ(g.released.size(), every_cache.size());
}

TEST(FaultGate, TheOutOfRoomFlagAloneReleasesTheCachesOnce) {
    Gate g;
    g.state.out_of_room = true;
    EXPECT_EQ(g.pass()->kind, RenderError::Kind::OutOfMemory);
    EXPECT_FALSE(g.state.out_of_room);
    EXPECT_EQ(g.released, every_cache);
    EXPECT_EQ(g.pass(), std::nullopt);
}

TEST(FaultGate, ALostDeviceStopsEveryStepWithItsReasonAndReleasesNothing) {
    Gate g;
    g.health.note_device_lost({gpu::LossReason::Unknown, "gone"});
    for (int step = 0; step < 2; ++step) {
        EXPECT_EQ(g.pass(), (RenderError{RenderError::Kind::DeviceLost,
                                         "the graphics driver lost the device (gone)"}));
    }
    EXPECT_TRUE(g.released.empty());
    // Out of memory is answered first, the loss on the next step.
    g.health.note_gpu_error({gpu::ErrorKind::OutOfMemory, "no room"});
    EXPECT_EQ(g.pass()->kind, RenderError::Kind::OutOfMemory);
    EXPECT_EQ(g.pass()->kind, RenderError::Kind::DeviceLost);
}

TEST(FaultGate, CachesWithoutHooksAreSkipped) {
    GpuHealth health{[](std::string_view) {}};
    FaultGateState state{true, 0, 0};
    EXPECT_EQ(pass_fault_gate(state, health, GpuCacheHooks{})->kind,
              RenderError::Kind::OutOfMemory);
}

}  // namespace
}  // namespace tandra::render
