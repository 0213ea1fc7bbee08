// A presenter for a Wayland surface of a headless weston the test starts itself: the pinned
// graphics library makes no Wayland surfaces, so none is made, with the reason, and the client's
// connection is left as it was.

#include <gtest/gtest.h>

#include "gpu/surface/tests/weston_server.h"
#include "gpu/surface/tests/window_gpu.h"
#include "gpu/surface/window_surface.h"
#include "render/card/presenters/gpu_presenter.h"

namespace tandra::present {
namespace {

using tandra::testing::WaylandTestSurface;
using tandra::testing::WestonServer;

TEST(WaylandPresenter, ASurfaceTheLibraryCannotMakeGivesNoPresenterAndSaysWhy) {
    WestonServer server;
    ASSERT_TRUE(server.display()) << WestonServer::missing();
    WaylandTestSurface surface(server);
    ASSERT_TRUE(surface.get());
    auto gpu = gpu::testing::window_gpu();
    ASSERT_TRUE(gpu) << gpu.error().message;
    NativeWindow window;
    window.tag = static_cast<uint32_t>(NativeWindow::Kind::Wayland);
    window.connection = server.display();
    window.surface = surface.get();
    auto made = make_presenter(gpu->adapter, gpu->device, std::make_shared<DeviceLossNote>(),
                               window, 64, 36);
    ASSERT_FALSE(made) << "the graphics library now makes Wayland surfaces: present to them";
    EXPECT_EQ(made.error(),
              "no surface on this window: " + std::string(gpu::wayland_surface_refused));
    EXPECT_GE(wl_display_roundtrip(server.display()), 0);
    EXPECT_TRUE(gpu->device.take_uncaptured_errors().empty());
}

}  // namespace
}  // namespace tandra::present
