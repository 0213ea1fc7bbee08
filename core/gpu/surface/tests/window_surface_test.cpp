// Window surfaces against an Xvfb the test program starts itself: what a surface offers, its
// configuration, the texture of its next frame and its presentation, read back from the X
// server. Each layout of surface_abi.h is crossed here: a wrong one gives wrong lists, a refused
// configuration, a texture of another size, or wrong pixels on the screen.

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "gpu/surface/tests/window_gpu.h"
#include "gpu/surface/window_environment.h"
#include "gpu/surface/window_surface.h"
#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"

#include "testing/x11_display_environment.h"  // last: Xlib's macros

namespace tandra::gpu {
namespace {

using tandra::testing::X11TestDisplay;
using tandra::testing::X11TestWindow;

using tandra::gpu::testing::window_gpu;

bool holds(const std::vector<uint32_t>& list, uint32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

TEST(WindowSurface, AnXlibWindowsSurfaceOffersEightBitRgbaFifoAndOpaque) {
    Display* display = X11TestDisplay::display();
    ASSERT_TRUE(display) << X11TestDisplay::missing();
    X11TestWindow window(display, 64, 36);
    auto gpu = window_gpu();
    ASSERT_TRUE(gpu) << gpu.error().message;
    auto surface = WindowSurface::create(*gpu->adapter.instance(), {display, window.id()});
    ASSERT_TRUE(surface) << surface.error().message;
    auto offer = surface->offer(gpu->adapter.raw());
    ASSERT_TRUE(offer) << offer.error().message;
    EXPECT_TRUE(holds(offer->formats, WGPUTextureFormat_RGBA8Unorm));
    EXPECT_TRUE(holds(offer->present_modes, WGPUPresentMode_Fifo));
    EXPECT_TRUE(holds(offer->alpha_modes, WGPUCompositeAlphaMode_Opaque));
    EXPECT_TRUE(offer->usages & WGPUTextureUsage_RenderAttachment);
    EXPECT_TRUE(offer->usages & WGPUTextureUsage_CopyDst);
    // Nothing outside the library's own lists (a misread count or array would show here).
    for (uint32_t mode : offer->present_modes) {
        EXPECT_GE(mode, WGPUPresentMode_Fifo);
        EXPECT_LE(mode, WGPUPresentMode_Mailbox);
    }
    for (uint32_t mode : offer->alpha_modes) {
        EXPECT_LE(mode, WGPUCompositeAlphaMode_Inherit);
    }
}

TEST(WindowSurface, AWindowWithoutItsDisplayOrIdIsRefusedBeforeTheLibrary) {
    auto gpu = window_gpu();
    ASSERT_TRUE(gpu) << gpu.error().message;
    for (const XlibWindow& window :
         {XlibWindow{nullptr, 7}, XlibWindow{X11TestDisplay::display(), 0}}) {
        auto surface = WindowSurface::create(*gpu->adapter.instance(), window);
        ASSERT_FALSE(surface);
        EXPECT_EQ(surface.error().message,
                  "a window's surface needs the display connection and the window id");
    }
}

TEST(WindowSurface, AConfigurationTheSurfaceDoesNotOfferIsRefusedWithTheLibrarysText) {
    Display* display = X11TestDisplay::display();
    ASSERT_TRUE(display) << X11TestDisplay::missing();
    X11TestWindow window(display, 64, 36);
    auto gpu = window_gpu();
    ASSERT_TRUE(gpu) << gpu.error().message;
    auto surface = WindowSurface::create(*gpu->adapter.instance(), {display, window.id()});
    ASSERT_TRUE(surface) << surface.error().message;
    SurfaceSettings settings;
    settings.format = WGPUTextureFormat_RGBA16Float;
    settings.width = 64;
    settings.height = 36;
    auto configured = surface->configure(gpu->device, settings);
    ASSERT_FALSE(configured);
    EXPECT_TRUE(configured.error().message.starts_with("configuring the window's surface: "))
        << configured.error().message;
    EXPECT_FALSE(surface->configured());
}

// Two colours, one over the other, copied into the surface's texture and presented: the
// screen shows them in place (rows top-down) and in order (red, green, blue).
struct PresentRow {
    std::array<uint8_t, 3> top;
    std::array<uint8_t, 3> bottom;
};

uint32_t rgb(const std::array<uint8_t, 3>& c) {
    return uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
}

TEST(WindowSurface, APresentedFrameIsOnTheWindowInPlaceAndColour) {
    Display* display = X11TestDisplay::display();
    ASSERT_TRUE(display) << X11TestDisplay::missing();
    constexpr uint32_t width = 64;
    constexpr uint32_t height = 36;
    X11TestWindow window(display, width, height);
    auto gpu = window_gpu();
    ASSERT_TRUE(gpu) << gpu.error().message;
    auto surface = WindowSurface::create(*gpu->adapter.instance(), {display, window.id()});
    ASSERT_TRUE(surface) << surface.error().message;
    SurfaceSettings settings;
    settings.width = width;
    settings.height = height;
    ASSERT_TRUE(surface->configure(gpu->device, settings));
    EXPECT_EQ(surface->settings().width, width);

    const PresentRow rows[] = {
        {{255, 0, 0}, {0, 0, 255}},
        {{0, 200, 0}, {255, 255, 255}},
        {{12, 34, 56}, {200, 100, 50}},
    };
    const Procs& procs = gpu->device.procs();
    for (const PresentRow& row : rows) {
        std::vector<uint8_t> bytes(size_t{width} * height * 4);
        for (uint32_t y = 0; y < height; ++y) {
            const auto& c = y < height / 2 ? row.top : row.bottom;
            for (uint32_t x = 0; x < width; ++x) {
                uint8_t* p = &bytes[(size_t{y} * width + x) * 4];
                p[0] = c[0];
                p[1] = c[1];
                p[2] = c[2];
                p[3] = 255;
            }
        }
        auto picture =
            create_texture(gpu->device, "picture", width, height, WGPUTextureFormat_RGBA8Unorm,
                           WGPUTextureUsage_CopySrc | WGPUTextureUsage_CopyDst);
        ASSERT_TRUE(picture) << picture.error().message;
        ASSERT_TRUE(write_texture(gpu->device, picture->get(), bytes, width * 4));

        SurfaceFrame frame = surface->current_texture();
        ASSERT_TRUE(frame.status == SurfaceFrameStatus::Optimal ||
                    frame.status == SurfaceFrameStatus::Suboptimal)
            << surface_frame_status_name(frame.status);
        ASSERT_TRUE(frame.texture);
        EXPECT_EQ(procs.TextureGetWidth(frame.texture.get()), width);
        EXPECT_EQ(procs.TextureGetHeight(frame.texture.get()), height);
        EXPECT_EQ(procs.TextureGetFormat(frame.texture.get()), WGPUTextureFormat_RGBA8Unorm);

        Owned<WGPUCommandEncoder> encoder(
            procs.DeviceCreateCommandEncoder(gpu->device.raw(), nullptr),
            procs.CommandEncoderRelease);
        WGPUTexelCopyTextureInfo from{};
        from.texture = picture->get();
        from.aspect = WGPUTextureAspect_All;
        WGPUTexelCopyTextureInfo to{};
        to.texture = frame.texture.get();
        to.aspect = WGPUTextureAspect_All;
        const WGPUExtent3D extent{width, height, 1};
        procs.CommandEncoderCopyTextureToTexture(encoder.get(), &from, &to, &extent);
        Owned<WGPUCommandBuffer> commands(procs.CommandEncoderFinish(encoder.get(), nullptr),
                                          procs.CommandBufferRelease);
        const WGPUCommandBuffer batch[] = {commands.get()};
        ASSERT_TRUE(gpu->device.submit(batch));
        surface->present();
        ASSERT_TRUE(gpu->device.wait_until_idle());

        EXPECT_EQ(window.pixel_once(3, 2, rgb(row.top)), rgb(row.top));
        EXPECT_EQ(window.pixel(width - 1, height / 2 - 1), rgb(row.top));
        EXPECT_EQ(window.pixel(0, height / 2), rgb(row.bottom));
        EXPECT_EQ(window.pixel(width - 4, height - 1), rgb(row.bottom));
    }
    EXPECT_TRUE(gpu->device.take_uncaptured_errors().empty());
}

}  // namespace
}  // namespace tandra::gpu
