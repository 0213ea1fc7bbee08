// Previews presented by a presenter of their own, in windows of an Xvfb the test program starts
// itself: frames handed to the surface reach the window once the clock's notes have run the
// presenter's work, placed by the view, and a frame handed once the window shows pictures is
// drawn before the hand-over returns, in the tick that composed it; the view a presenter is given from the surface's view;
// Wayland surfaces taken to the presenter.

#include <array>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "gpu/surface/tests/weston_server.h"
#include "gpu/surface/tests/window_gpu.h"
#include "gpu/surface/window_surface.h"
#include "gpu/text.h"
#include "gpu/transfer.h"
#include "render/card/presentation/present_preview.h"
#include "render/card/presentation/presenter_window.h"

#include "testing/poll_until.h"
#include "testing/x11_display_environment.h"  // last: Xlib's macros

namespace tandra::render {
namespace {

using tandra::testing::X11TestDisplay;
using tandra::testing::X11TestWindow;

TEST(PresenterView, APlacedPictureSitsWhereTheSurfaceViewPutsIt) {
    SurfaceView placed;
    placed.surface_width = 100;
    placed.surface_height = 50;
    placed.picture_width = 40;
    placed.picture_height = 20;
    placed.left = 30;
    placed.top = 15;
    placed.placed = true;
    const present::PresentView view = presenter_view(placed, 40, 20);
    EXPECT_EQ(view.size, (std::array<uint32_t, 2>{100, 50}));
    EXPECT_EQ(view.draw, 1);
    EXPECT_EQ(view.src, (std::array<uint32_t, 2>{40, 20}));
    EXPECT_EQ(view.pos, (std::array<int32_t, 2>{30, 15}));
    EXPECT_EQ(view.covers, (std::array<double, 4>{30, 15, 40, 20}));

    const present::PresentView whole = presenter_view(SurfaceView{}, 64, 36);
    EXPECT_EQ(whole.size, (std::array<uint32_t, 2>{64, 36}));
    EXPECT_EQ(whole.src, (std::array<uint32_t, 2>{64, 36}));
    EXPECT_EQ(whole.pos, (std::array<int32_t, 2>{0, 0}));
}

// Ticks the clock's side (the surface's notes) until the window shows `want` at (x, y).
bool shows(PresentSurface& surface, const X11TestWindow& window, int x, int y, uint32_t want) {
    return poll_until([&] {
        EXPECT_FALSE(surface_note(surface));
        return window.pixel(x, y) == want;
    });
}

RingTexture solid_ring_frame(gpu::Device& device, PresentSurface& surface, uint32_t width,
                             uint32_t height, uint32_t rgb) {
    auto texture = acquire_ring_texture(device, surface, width, height);
    EXPECT_TRUE(texture) << texture.error().message;
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < width * height; ++i) {
        bytes.insert(bytes.end(), {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                                   static_cast<uint8_t>(rgb >> 16), 0});
    }
    EXPECT_TRUE(gpu::write_texture(device, (*texture)->get(), bytes, width * 4));
    return *texture;
}

// A presenter of its own on a window of `width` x `height` of the test's Xvfb, on the window GPU.
class PresenterWindow : public ::testing::Test {
  protected:
    void open(uint32_t width, uint32_t height) {
        Display* display = X11TestDisplay::display();
        ASSERT_TRUE(display) << X11TestDisplay::missing();
        window.emplace(display, width, height);
        auto made = gpu::testing::window_gpu();
        ASSERT_TRUE(made) << made.error().message;
        card.emplace(std::move(*made));
        auto opened = open_presenter_window(
            WindowRoadGpu{card->device, card->adapter},
            PreviewWindowTarget{
                .display = display, .window = window->id(), .width = width, .height = height});
        ASSERT_TRUE(opened) << opened.error();
        surface.window = std::move(*opened);
    }

    // In this order so that the surface goes first and the window last, as locals would.
    std::optional<X11TestWindow> window;
    std::optional<gpu::testing::WindowGpu> card;
    PresentSurface surface;
};

TEST_F(PresenterWindow, FramesReachTheWindowThroughThePresentersThread) {
    ASSERT_NO_FATAL_FAILURE(open(64, 36));

    hand_surface_frame(surface, solid_ring_frame(card->device, surface, 64, 36, 0x20C040));
    EXPECT_TRUE(shows(surface, *window, 63, 35, 0x20C040)) << std::hex << window->pixel(63, 35);
    const std::optional<SurfaceWindowReport> report = surface.window->report();
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->presented);
    EXPECT_FALSE(report->occluded);
    EXPECT_TRUE(report->status.ends_with("1 presented (window 64x36, surface 64x36)"))
        << report->status;

    // Placed in the middle of a grown window, on black.
    window->resize(96, 50);
    SurfaceView placed;
    placed.surface_width = 96;
    placed.surface_height = 50;
    placed.picture_width = 32;
    placed.picture_height = 18;
    placed.left = 32;
    placed.top = 16;
    placed.placed = true;
    update_surface_view(surface, placed);
    hand_surface_frame(surface, solid_ring_frame(card->device, surface, 32, 18, 0xE01080));
    EXPECT_TRUE(shows(surface, *window, 32, 16, 0xE01080)) << std::hex << window->pixel(32, 16);
    EXPECT_EQ(window->pixel(63, 33), 0xE01080u);
    EXPECT_EQ(window->pixel(31, 16), 0u);
    EXPECT_EQ(window->pixel(95, 49), 0u);
    EXPECT_TRUE(card->device.take_uncaptured_errors().empty());
}

// Once the surface is at the window's size, no look at the surface's notes (the next tick) is
// needed: every frame handed is presented when the hand-over returns, and the window shows it.
TEST_F(PresenterWindow, AFrameHandedIsPresentedBeforeTheHandOverReturns) {
    ASSERT_NO_FATAL_FAILURE(open(48, 32));
    hand_surface_frame(surface, solid_ring_frame(card->device, surface, 48, 32, 0x103050));
    ASSERT_TRUE(shows(surface, *window, 10, 10, 0x103050)) << std::hex << window->pixel(10, 10);
    for (const uint32_t colour : {0xC02040u, 0x40D010u, 0x2020F0u}) {
        SCOPED_TRACE(colour);
        const uint64_t before = surface.window->report()->presented_frames;
        hand_surface_frame(surface, solid_ring_frame(card->device, surface, 48, 32, colour));
        EXPECT_EQ(surface.window->report()->presented_frames, before + 1);
        EXPECT_TRUE(poll_until([&] { return window->pixel(47, 31) == colour; }))
            << std::hex << window->pixel(47, 31);
    }
    EXPECT_TRUE(card->device.take_uncaptured_errors().empty());
}

TEST_F(PresenterWindow, ALostDeviceGivesTheStopTextOnce) {
    ASSERT_NO_FATAL_FAILURE(open(32, 32));
    card->device.procs().DeviceForceLoss(card->device.raw(), WGPUDeviceLostReason_Unknown,
                                         gpu::view_of("pulled out"));
    card->device.procs().DeviceTick(card->device.raw());
    const std::optional<std::string> note = surface_note(surface);
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->starts_with("Device lost: ")) << *note;
    EXPECT_TRUE(note->ends_with("; nothing more is presented on that device")) << *note;
    EXPECT_TRUE(surface.shared->done);
}

TEST_F(PresenterWindow, AStopEndsThePresenterWithItsMessageOnce) {
    ASSERT_NO_FATAL_FAILURE(open(32, 32));
    hand_surface_frame(surface, solid_ring_frame(card->device, surface, 32, 32, 0x20C040));
    EXPECT_TRUE(shows(surface, *window, 16, 16, 0x20C040)) << std::hex << window->pixel(16, 16);

    const std::string message = "Device lost: retired; nothing more is presented on that device";
    ::testing::internal::CaptureStderr();
    const bool stopped = stop_surface_presenting(surface, message);
    const bool again = stop_surface_presenting(surface, "Device lost: a second time");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(again);
    // The present thread ends with the message as its failure, told once.
    EXPECT_EQ(said, "[present] the preview can't be drawn on the graphics card any more (" +
                        message + "); drawing it as before\n");
    EXPECT_TRUE(surface.shared->done);
}

// A Wayland surface of a headless weston started here reaches the presenter, which the pinned
// graphics library gives no surface; the handles the front end left out are named.
TEST_F(PresenterWindow, AWaylandSurfaceIsTakenToThePresenterAndRefusedWithItsReason) {
    tandra::testing::WestonServer server;
    ASSERT_TRUE(server.display()) << tandra::testing::WestonServer::missing();
    tandra::testing::WaylandTestSurface surface(server);
    ASSERT_TRUE(surface.get());
    auto gpu = gpu::testing::window_gpu();
    ASSERT_TRUE(gpu) << gpu.error().message;
    struct Row {
        void* display;
        void* surface;
        std::string refusal;
    };
    const Row rows[] = {
        {server.display(), surface.get(),
         "no surface on this window: " + std::string(gpu::wayland_surface_refused)},
        {nullptr, surface.get(), "no Wayland display"},
        {server.display(), nullptr, "no Wayland surface"},
    };
    for (const Row& row : rows) {
        auto opened = open_presenter_window(
            WindowRoadGpu{gpu->device, gpu->adapter},
            PreviewWindowTarget{.platform = PreviewWindowTarget::Platform::Wayland,
                                .display = row.display,
                                .window = reinterpret_cast<uintptr_t>(row.surface),
                                .width = 64,
                                .height = 36});
        ASSERT_FALSE(opened) << row.refusal;
        EXPECT_EQ(opened.error(), row.refusal);
    }
    EXPECT_TRUE(gpu->device.take_uncaptured_errors().empty());
}

}  // namespace
}  // namespace tandra::render
