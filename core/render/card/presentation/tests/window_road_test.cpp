// Previews presented into windows of an Xvfb the test program starts itself: a frame handed to
// the surface (B, G, R, X bytes in the ring, as the renderer leaves them) is on the screen in its
// own colours, in place, centred when the view places it, and after the window grows.

#include <array>
#include <vector>

#include "gpu/surface/tests/window_gpu.h"
#include "gpu/surface/window_environment.h"
#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "render/card/presentation/present_surface.h"
#include "render/card/presentation/preview_copies.h"
#include "render/card/presentation/window_road.h"

#include "testing/x11_display_environment.h"  // last: Xlib's macros

namespace tandra::render {
namespace {

using tandra::testing::X11TestDisplay;
using tandra::testing::X11TestWindow;

using gpu::testing::window_gpu;

using Rgb = std::array<uint8_t, 3>;

uint32_t packed(const Rgb& c) {
    return uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
}

// A ring texture of the surface holding `top` over `bottom` as B, G, R, X bytes.
RingTexture bgrx_frame(gpu::Device& device, PresentSurface& surface, uint32_t width,
                       uint32_t height, const Rgb& top, const Rgb& bottom) {
    auto texture = acquire_ring_texture(device, surface, width, height);
    EXPECT_TRUE(texture) << texture.error().message;
    if (!texture) {
        return nullptr;
    }
    std::vector<uint8_t> bytes(size_t{width} * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        const Rgb& c = y < height / 2 ? top : bottom;
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &bytes[(size_t{y} * width + x) * 4];
            p[0] = c[2];
            p[1] = c[1];
            p[2] = c[0];
            p[3] = 0;
        }
    }
    EXPECT_TRUE(gpu::write_texture(device, (*texture)->get(), bytes, width * 4));
    return *texture;
}

TEST(WindowRoad, AFrameComposedAtTheWindowsSizeIsOnTheScreenInItsOwnColours) {
    Display* display = X11TestDisplay::display();
    ASSERT_TRUE(display) << X11TestDisplay::missing();
    constexpr uint32_t width = 64;
    constexpr uint32_t height = 36;
    X11TestWindow window(display, width, height);
    auto gpu = window_gpu();
    ASSERT_TRUE(gpu) << gpu.error().message;
    auto opened = open_window_surface(
        WindowRoadGpu{gpu->device, gpu->adapter},
        PreviewWindowTarget{
            .display = display, .window = window.id(), .width = width, .height = height});
    ASSERT_TRUE(opened) << opened.error();
    PresentSurface surface;
    surface.window = std::move(*opened);
    EXPECT_FALSE(surface_note(surface));

    const std::array<Rgb, 2> rows[] = {
        {Rgb{255, 0, 0}, Rgb{0, 0, 255}},
        {Rgb{10, 200, 30}, Rgb{250, 128, 5}},
    };
    for (const auto& [top, bottom] : rows) {
        RingTexture frame = bgrx_frame(gpu->device, surface, width, height, top, bottom);
        ASSERT_TRUE(frame);
        hand_surface_frame(surface, frame);
        ASSERT_TRUE(gpu->device.wait_until_idle());
        EXPECT_EQ(window.pixel_once(0, 0, packed(top)), packed(top));
        EXPECT_EQ(window.pixel(width - 1, height / 2 - 1), packed(top));
        EXPECT_EQ(window.pixel(0, height / 2), packed(bottom));
        EXPECT_EQ(window.pixel(width - 1, height - 1), packed(bottom));
    }
    EXPECT_TRUE(gpu->device.take_uncaptured_errors().empty());
}

// A picture smaller than the surface sits centred on black; when the window grows the view's
// new size configures the surface again.
struct PlacedRow {
    uint32_t surface_width;
    uint32_t surface_height;
    uint32_t picture_width;
    uint32_t picture_height;
};

TEST(WindowRoad, APlacedPictureIsCentredOnBlackAndFollowsTheWindowsSize) {
    Display* display = X11TestDisplay::display();
    ASSERT_TRUE(display) << X11TestDisplay::missing();
    X11TestWindow window(display, 64, 36);
    auto gpu = window_gpu();
    ASSERT_TRUE(gpu) << gpu.error().message;
    auto opened = open_window_surface(
        WindowRoadGpu{gpu->device, gpu->adapter},
        PreviewWindowTarget{.display = display, .window = window.id(), .width = 64, .height = 36});
    ASSERT_TRUE(opened) << opened.error();
    PresentSurface surface;
    surface.window = std::move(*opened);

    const Rgb colour{40, 90, 220};
    const PlacedRow rows[] = {{64, 36, 32, 18}, {96, 50, 40, 20}, {96, 50, 96, 50}};
    for (const PlacedRow& row : rows) {
        window.resize(row.surface_width, row.surface_height);
        update_surface_view(
            surface, preview_view_settings(PreviewView{.tag = canvas_preview_tag,
                                                       .picture_width = row.picture_width,
                                                       .picture_height = row.picture_height,
                                                       .surface_width = row.surface_width,
                                                       .surface_height = row.surface_height}));
        RingTexture frame =
            bgrx_frame(gpu->device, surface, row.picture_width, row.picture_height, colour, colour);
        ASSERT_TRUE(frame);
        hand_surface_frame(surface, frame);
        ASSERT_TRUE(gpu->device.wait_until_idle());
        const int left = static_cast<int>(row.surface_width - row.picture_width) / 2;
        const int top = static_cast<int>(row.surface_height - row.picture_height) / 2;
        const int right = left + static_cast<int>(row.picture_width) - 1;
        const int bottom = top + static_cast<int>(row.picture_height) - 1;
        EXPECT_EQ(window.pixel_once(left, top, packed(colour)), packed(colour))
            << row.surface_width;
        EXPECT_EQ(window.pixel(right, bottom), packed(colour)) << row.surface_width;
        if (left > 0) {
            EXPECT_EQ(window.pixel(left - 1, top), 0u) << row.surface_width;
            EXPECT_EQ(window.pixel(0, 0), 0u) << row.surface_width;
        }
        if (top > 0) {
            EXPECT_EQ(window.pixel(right, bottom + 1), 0u) << row.surface_width;
            EXPECT_EQ(window.pixel(static_cast<int>(row.surface_width) - 1,
                                   static_cast<int>(row.surface_height) - 1),
                      0u)
                << row.surface_width;
        }
        EXPECT_FALSE(surface.window->needs_configure());
    }
    EXPECT_TRUE(gpu->device.take_uncaptured_errors().empty());
}

TEST(WindowRoad, WaylandWindowsHaveNoRoadOnThisSystem) {
    auto gpu = window_gpu();
    ASSERT_TRUE(gpu) << gpu.error().message;
    auto opened =
        open_window_surface(WindowRoadGpu{gpu->device, gpu->adapter},
                            PreviewWindowTarget{.platform = PreviewWindowTarget::Platform::Wayland,
                                                .display = reinterpret_cast<void*>(0x10),
                                                .window = 0x20});
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), "presenting to a window is not available on this system");
}

TEST(WindowRoad, AWindowOpenedOffTheDevicesThreadIsRefusedBeforeTheLibrary) {
    Display* display = X11TestDisplay::display();
    ASSERT_TRUE(display) << X11TestDisplay::missing();
    X11TestWindow window(display, 16, 16);
    auto gpu = window_gpu();
    ASSERT_TRUE(gpu) << gpu.error().message;
    std::expected<std::unique_ptr<SurfaceWindow>, std::string> opened;
    std::thread other([&] {
        opened =
            open_window_surface(WindowRoadGpu{gpu->device, gpu->adapter},
                                PreviewWindowTarget{.display = display, .window = window.id()});
    });
    other.join();
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(),
              "opening a window's surface: the graphics device belongs to another thread");
}

}  // namespace
}  // namespace tandra::render
