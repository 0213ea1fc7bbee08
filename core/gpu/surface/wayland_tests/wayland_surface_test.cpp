// Wayland surfaces against a headless weston the test program starts itself: a surface asked of
// the pinned graphics library for a real wl_display and wl_surface is refused with a clear text
// (the library is built without Wayland), and null handles are refused before the library.

#include "gpu/surface/tests/wayland_test_display.h"
#include "gpu/surface/tests/window_gpu.h"
#include "gpu/surface/window_surface.h"
#include "gpu/tests/gpu_testing.h"

namespace tandra::gpu {
namespace {

::testing::Environment* const display_environment =
    ::testing::AddGlobalTestEnvironment(new tandra::testing::WaylandTestDisplay);

using tandra::gpu::testing::window_gpu;
using tandra::testing::WaylandTestDisplay;
using tandra::testing::WaylandTestSurface;
using tandra::testing::WestonServer;

TEST(WaylandSurface, ARealSurfaceIsRefusedByTheLibraryWithAClearText) {
    const WestonServer* server = WaylandTestDisplay::server();
    ASSERT_TRUE(server && server->display()) << WestonServer::missing();
    WaylandTestSurface window(*server);
    ASSERT_TRUE(window.get());
    auto gpu = window_gpu();
    ASSERT_TRUE(gpu) << gpu.error().message;
    auto surface = WindowSurface::create(*gpu->adapter.instance(),
                                         WaylandWindow{server->display(), window.get()});
    ASSERT_TRUE(surface) << surface.error().message;
    EXPECT_TRUE(surface->from_wayland());
    auto offer = surface->offer(gpu->adapter.raw());
    ASSERT_FALSE(offer) << "the graphics library now makes Wayland surfaces: present to them";
    EXPECT_EQ(offer.error().message, wayland_surface_refused);
    // The connection is still usable: the library did nothing on it.
    EXPECT_GE(wl_display_roundtrip(server->display()), 0);
}

TEST(WaylandSurface, NullHandlesAreRefusedBeforeTheLibrary) {
    auto gpu = window_gpu();
    ASSERT_TRUE(gpu) << gpu.error().message;
    int thing = 0;
    struct Row {
        WaylandWindow window;
        const char* refusal;
    };
    const Row rows[] = {
        {{nullptr, &thing}, "no Wayland display"},
        {{&thing, nullptr}, "no Wayland surface"},
        {{nullptr, nullptr}, "no Wayland display"},
    };
    for (const Row& row : rows) {
        auto surface = WindowSurface::create(*gpu->adapter.instance(), row.window);
        ASSERT_FALSE(surface) << row.refusal;
        EXPECT_EQ(surface.error().message, row.refusal);
    }
}

}  // namespace
}  // namespace tandra::gpu
