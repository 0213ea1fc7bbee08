// The C interface's test hook loses the GPU renderer's device while it presents into a preview
// and a projector window of an Xvfb this test starts itself: the supervisor stops both targets of
// the old renderer with the loss, says so once per target on standard error, and makes a new one.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/window_presenters.h"
#include "clock/renderer/renderer_handle.h"
#include "clock/renderer/surface_binds.h"
#include "clock/renderer/surface_queries.h"
#include "render/frame/program/tests/two_layers.h"
#include "ffi/tandra_core.h"
#include "testing/poll_until.h"

#include "testing/x11_test_display.h"  // last: Xlib's macros

namespace tandra {
namespace {

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(LostDeviceTargets, ASurfaceKeyGivesBackTheWindowNumberItWasMadeFor) {
    for (const uint32_t number : {0u, 1u, 2u, 1001u, 1042u}) {
        EXPECT_EQ(clock::window_surface_number(clock::window_surface_key(number)), number);
    }
    EXPECT_EQ(clock::window_surface_number(render::SurfaceKey{9, 0}), std::nullopt);
}

// How the hook was asked to lose the device, what it says it did, and the loss the old
// renderer's targets are stopped with (its beginning, for a driver's own text).
struct LossCase {
    const char* how;
    std::string answer;
    std::string reason;
    bool whole_reason;
};

TEST(LostDeviceTargets, TheHookStopsEveryTargetOfTheOldRendererWithTheLoss) {
    const testing::X11PresentDisplay x11;
    Display* display = x11.display();
    ASSERT_NE(display, nullptr) << x11.missing();
    const LossCase cases[] = {
        {nullptr, "simulated", "the graphics driver lost the device (simulated)", true},
        {" destroy\n", "wgpuDeviceDestroy(d)", "the device was closed (", false},
    };
    for (const LossCase& c : cases) {
        SCOPED_TRACE(c.answer);
        constexpr uint32_t width = 64;
        constexpr uint32_t height = 36;
        constexpr uint32_t main_preview = 0;
        constexpr uint32_t projector_one = 1001;
        testing::X11TestWindow main_window(display, width, height);
        testing::X11TestWindow projector_window(display, width, height);
        auto model = std::make_shared<const ModelState>(new_collection(64, 36, 30, "Scene"));
        auto feed = std::make_shared<clock::ModelClockFeed>(1, [model] { return model; });
        std::atomic<int> made{0};
        auto handle = make_renderer_handle(std::make_shared<clock::SystemTickClock>(), [&made] {
            made.fetch_add(1);
            render::RendererSetup quiet;
            quiet.print = [](std::string_view) {};
            return clock::make_gpu_program_renderer(quiet, [](render::GpuRenderer& r) {
                return std::make_unique<frame_testing::TwoLayers>(r);
            });
        });
        // The projector first: a tick that presents the preview has opened both targets.
        ASSERT_EQ(surface_bind(handle.get(), projector_one, projector_window.id(), display, width,
                               height),
                  0);
        ASSERT_EQ(
            surface_bind(handle.get(), main_preview, main_window.id(), display, width, height), 0);
        ASSERT_TRUE(poll_until([&] {
            (void)renderer_want(handle.get(), feed, 0, width, height);
            return surface_state(handle.get(), main_preview) == 1;
        })) << surface_status(handle.get(), main_preview).value_or("no status");

        setenv("TANDRA_TEST_HOOKS", "1", 1);
        if (c.how) {
            setenv("TANDRA_TEST_LOSE_DEVICE_HOW", c.how, 1);
        } else {
            unsetenv("TANDRA_TEST_LOSE_DEVICE_HOW");
        }
        ::testing::internal::CaptureStderr();
        core_test_lose_device(handle.get());
        const bool remade = poll_until([&] { return made.load() >= 2; });
        const std::string said = ::testing::internal::GetCapturedStderr();
        unsetenv("TANDRA_TEST_HOOKS");
        unsetenv("TANDRA_TEST_LOSE_DEVICE_HOW");
        ASSERT_TRUE(remade) << said;

        EXPECT_EQ(occurrences(
                      said, "[present] test: the graphics device is lost now (" + c.answer + ")\n"),
                  1u)
            << said;
        const std::string ending = c.whole_reason ? ")\n" : "";
        for (const std::string key : {"Main", "Projector(1)"}) {
            const size_t stopped = occurrences(said, "[present] the " + key +
                                                         " preview stops presenting on the old "
                                                         "graphics device (" +
                                                         c.reason + ending);
            // A destroyed device can end a present thread before the stop reaches it: that
            // target is no longer the old renderer's, so the stop says nothing of it.
            if (c.whole_reason) {
                EXPECT_EQ(stopped, 1u) << key << "\n" << said;
            } else {
                EXPECT_LE(stopped, 1u) << key << "\n" << said;
            }
        }
        // Either way each of the two present threads ends once, saying so.
        EXPECT_EQ(occurrences(said,
                              "[present] the preview can't be drawn on the graphics card "
                              "any more ("),
                  2u)
            << said;
        if (c.whole_reason) {
            // The device itself still works: only the stop ends each of the two present threads,
            // with the target message as its failure.
            EXPECT_EQ(occurrences(said,
                                  "[present] the preview can't be drawn on the graphics "
                                  "card any more (Device lost: " +
                                      c.reason +
                                      "; nothing more is presented on that device); "
                                      "drawing it as before\n"),
                      2u)
                << said;
        }

        ASSERT_EQ(surface_bind(handle.get(), main_preview, 0, nullptr, 0, 0), 0);
        ASSERT_EQ(surface_bind(handle.get(), projector_one, 0, nullptr, 0, 0), 0);
        free_renderer_handle(std::move(handle));
    }
}

}  // namespace
}  // namespace tandra
