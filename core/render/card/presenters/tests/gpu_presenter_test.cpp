// Presenters on windows of an Xvfb the test program starts itself, drawn on llvmpipe: a frame
// handed over reaches the window through the present thread, the presenter reports presenting,
// its status text and no occlusion; a device lost afterwards stops it with the device-lost
// text; windows of other kinds and a device already lost give no presenter.

#include <gtest/gtest.h>

#include "gpu/surface/tests/window_gpu.h"
#include "gpu/text.h"
#include "gpu/transfer.h"
#include "render/card/presenters/gpu_presenter.h"
#include "tests/fake_target.h"

#include "testing/x11_display_environment.h"  // last: Xlib's macros

namespace tandra::present {
namespace {

using tandra::testing::X11TestDisplay;
using tandra::testing::X11TestWindow;
using testing::eventually;

// A frame of one colour as the renderer leaves it (B, G, R, 255).
PresentFrame solid_frame(gpu::Device& device, uint32_t width, uint32_t height, uint32_t rgb) {
    auto texture =
        gpu::create_texture(device, "presented frame", width, height, WGPUTextureFormat_RGBA8Unorm,
                            WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding);
    EXPECT_TRUE(texture) << texture.error().message;
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < width * height; ++i) {
        bytes.insert(bytes.end(), {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                                   static_cast<uint8_t>(rgb >> 16), 255});
    }
    EXPECT_TRUE(gpu::write_texture(device, texture->get(), bytes, width * 4));
    return PresentFrame{std::make_shared<gpu::Owned<WGPUTexture>>(std::move(*texture)), width,
                        height};
}

NativeWindow xlib_window(Display* display, uint64_t id) {
    NativeWindow window;
    window.tag = 2;
    window.connection = display;
    window.window_id = static_cast<uint32_t>(id);
    return window;
}

TEST(GpuPresenter, AFrameReachesTheWindowAndADeviceLossStopsThePresenter) {
    Display* display = X11TestDisplay::display();
    ASSERT_TRUE(display) << X11TestDisplay::missing();
    constexpr uint32_t width = 64;
    constexpr uint32_t height = 36;
    X11TestWindow window(display, width, height);
    auto gpu = gpu::testing::window_gpu();
    ASSERT_TRUE(gpu) << gpu.error().message;
    auto loss = std::make_shared<DeviceLossNote>();
    auto made = make_presenter(gpu->adapter, gpu->device, loss, xlib_window(display, window.id()),
                               width, height);
    ASSERT_TRUE(made) << made.error();
    Presenter& presenter = **made;
    PresentShared& shared = *presenter.shared();
    EXPECT_EQ(folded_present_state(shared), 0);

    // A frame smaller than the window, in its middle, as a projector shows it.
    constexpr uint32_t colour = 0x30A0E0;
    hand_frame(shared, solid_frame(gpu->device, 32, 18, colour));
    update_surface_view(shared, default_view(width, height, 32, 18));
    ASSERT_TRUE(eventually([&] { return present_state(shared) == PresentState::Presenting; },
                           [&] { EXPECT_FALSE(maintain_presenter(presenter)); }));
    EXPECT_EQ(window.pixel_once(16, 9, colour), colour);
    EXPECT_EQ(window.pixel(47, 26), colour);
    EXPECT_EQ(window.pixel(15, 9), 0u);
    EXPECT_EQ(window.pixel(48, 27), 0u);
    EXPECT_EQ(folded_present_state(shared), 1);
    EXPECT_FALSE(is_occluded(shared));
    EXPECT_GE(presented_count(shared), 1u);
    const std::string status = format_present_status(read_stats(shared));
    EXPECT_TRUE(status.ends_with("1 presented (window 64x36, surface 64x36)")) << status;
    EXPECT_EQ(read_stats(shared).occluded, 0u);

    gpu->device.procs().DeviceForceLoss(gpu->device.raw(), WGPUDeviceLostReason_Unknown,
                                        gpu::view_of("pulled out"));
    gpu->device.procs().DeviceTick(gpu->device.raw());
    ASSERT_TRUE(gpu->device.loss());
    const std::optional<std::string> stopped = maintain_presenter(presenter);
    ASSERT_TRUE(stopped);
    EXPECT_EQ(*stopped, device_lost_text(gpu->device.loss()->message));
    EXPECT_TRUE(stopped->starts_with("Device lost: ")) << *stopped;
    EXPECT_TRUE(stopped->ends_with("; nothing more is presented on that device")) << *stopped;
    EXPECT_EQ(present_state(shared), PresentState::Failed);
    EXPECT_EQ(last_error(shared), *stopped);
    EXPECT_EQ(folded_present_state(shared), -1);
    EXPECT_TRUE(presenter.end());
    made->reset();
}

TEST(GpuPresenter, AWindowGrownIsConfiguredAgainAtItsNewSize) {
    Display* display = X11TestDisplay::display();
    ASSERT_TRUE(display) << X11TestDisplay::missing();
    X11TestWindow window(display, 40, 30);
    auto gpu = gpu::testing::window_gpu();
    ASSERT_TRUE(gpu) << gpu.error().message;
    auto made = make_presenter(gpu->adapter, gpu->device, std::make_shared<DeviceLossNote>(),
                               xlib_window(display, window.id()), 40, 30);
    ASSERT_TRUE(made) << made.error();
    PresentShared& shared = *(*made)->shared();
    constexpr uint32_t colour = 0xC02010;
    window.resize(80, 50);
    hand_frame(shared, solid_frame(gpu->device, 80, 50, colour));
    update_surface_view(shared, default_view(80, 50, 80, 50));
    ASSERT_TRUE(eventually([&] { return present_state(shared) == PresentState::Presenting; },
                           [&] { EXPECT_FALSE(maintain_presenter(**made)); }));
    EXPECT_EQ(window.pixel_once(79, 49, colour), colour);
    EXPECT_EQ(read_stats(shared).surface_width, 80u);
    EXPECT_TRUE(gpu->device.take_uncaptured_errors().empty());
}

TEST(GpuPresenter, AHiddenWindowCountsOccludedUntilItShowsAgain) {
    Display* display = X11TestDisplay::display();
    ASSERT_TRUE(display) << X11TestDisplay::missing();
    X11TestWindow window(display, 40, 30);
    XUnmapWindow(display, window.id());
    XSync(display, False);
    auto gpu = gpu::testing::window_gpu();
    ASSERT_TRUE(gpu) << gpu.error().message;
    auto made = make_presenter(gpu->adapter, gpu->device, std::make_shared<DeviceLossNote>(),
                               xlib_window(display, window.id()), 40, 30);
    ASSERT_TRUE(made) << made.error();
    Presenter& presenter = **made;
    PresentShared& shared = *presenter.shared();
    hand_frame(shared, solid_frame(gpu->device, 40, 30, 0x102030));
    update_surface_view(shared, default_view(40, 30, 40, 30));
    ASSERT_TRUE(eventually([&] { return read_stats(shared).occluded >= 2; },
                           [&] {
                               EXPECT_FALSE(maintain_presenter(presenter));
                               request_redraw(shared);
                           }));
    EXPECT_EQ(present_state(shared), PresentState::Nothing);
    EXPECT_TRUE(is_occluded(shared));
    EXPECT_EQ(folded_present_state(shared), 3);
    const std::string status = format_present_status(read_stats(shared));
    EXPECT_NE(status.find("the window not visible (occluded)"), std::string::npos) << status;
    EXPECT_EQ(status.find("presented"), std::string::npos) << status;

    XMapWindow(display, window.id());
    XSync(display, False);
    ASSERT_TRUE(eventually([&] { return present_state(shared) == PresentState::Presenting; },
                           [&] {
                               EXPECT_FALSE(maintain_presenter(presenter));
                               request_redraw(shared);
                           }));
    EXPECT_FALSE(is_occluded(shared));
    EXPECT_EQ(window.pixel_once(39, 29, 0x102030), 0x102030u);
    EXPECT_TRUE(gpu->device.take_uncaptured_errors().empty());
}

TEST(GpuPresenter, WindowsWithoutARoadAndALostDeviceMakeNoPresenter) {
    auto gpu = gpu::testing::window_gpu();
    ASSERT_TRUE(gpu) << gpu.error().message;
    int thing = 0;
    struct Case {
        NativeWindow window;
        std::string refusal;
    };
    NativeWindow wayland;
    wayland.tag = 3;
    wayland.connection = &thing;
    wayland.surface = &thing;
    NativeWindow metal;
    metal.tag = 4;
    NativeWindow no_windows_handle;
    NativeWindow wayland_without_display = wayland;
    wayland_without_display.connection = nullptr;
    NativeWindow wayland_without_surface = wayland;
    wayland_without_surface.surface = nullptr;
    NativeWindow xcb;
    xcb.tag = 1;
    xcb.window_id = 7;
    xcb.connection = &thing;
    const Case cases[] = {
        {wayland_without_display, "no Wayland display"},
        {wayland_without_surface, "no Wayland surface"},
        {xcb, std::string(window_kind_missing)},
        {metal, "a Metal layer outside macOS"},
        {no_windows_handle, "no window"},
    };
    for (const Case& c : cases) {
        auto made = make_presenter(gpu->adapter, gpu->device, std::make_shared<DeviceLossNote>(),
                                   c.window, 10, 10);
        ASSERT_FALSE(made) << c.refusal;
        EXPECT_EQ(made.error(), c.refusal);
    }
    auto loss = std::make_shared<DeviceLossNote>();
    loss->note("the card went away");
    auto made = make_presenter(gpu->adapter, gpu->device, loss, wayland, 10, 10);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error(),
              "Device lost: the card went away; nothing more is presented on that device");
}

}  // namespace
}  // namespace tandra::present
