// Screen captures of an Xvfb the test starts itself. Xvfb runs no window manager, so the test
// publishes the client list on the root window as a window manager would.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "render/sources/screen_capture/screen_capture.h"
#include "render/sources/screen_capture/x11_screen_grabber.h"
#include "testing/poll_until.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include "testing/x11_desktop.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xrandr.h>

namespace tandra::render {
namespace {

using Rgba = std::array<uint8_t, 4>;

// The test's desktop, and the grabbers that capture it.
struct Desktop : testing::X11Desktop {
    GrabberOpener opener() const {
        return [name = server.name()](const CaptureSpec& spec) {
            return open_x11_grabber(spec, name);
        };
    }
};

CaptureSpec window_spec(const std::string& title, bool cursor = false, bool client_area = true) {
    CaptureSpec spec;
    spec.client_area = client_area;
    CaptureWindow window;
    window.spec.title = title;
    window.spec.match_mode = 1;  // the same title
    spec.target = window;
    spec.cursor = cursor;
    return spec;
}

CaptureSpec display_spec(const std::string& id, bool cursor = false) {
    CaptureSpec spec;
    spec.target = id;
    spec.cursor = cursor;
    return spec;
}

Rgba at(const ScreenPicture& picture, uint32_t x, uint32_t y) {
    const size_t i = (size_t(y) * picture.width + x) * 4;
    const std::vector<uint8_t>& p = *picture.rgba;
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

// The capture's first picture that `done` accepts, or the last one seen once only a hang
// would keep it from coming.
std::optional<ScreenPicture> picture_when(const ScreenCapture& capture,
                                          const std::function<bool(const ScreenPicture&)>& done) {
    std::optional<ScreenPicture> seen;
    poll_until([&] {
        seen = capture.latest();
        return seen && done(*seen);
    });
    return seen;
}

// The capture's error once it is `want`, or the last one seen once only a hang would keep it.
std::optional<std::string> error_once(const ScreenCapture& capture,
                                      const std::optional<std::string>& want) {
    std::optional<std::string> error;
    poll_until([&] {
        error = capture.error();
        return error == want;
    });
    return error;
}

bool filled(const ScreenPicture& picture, const Rgba& colour) {
    return at(picture, 0, 0) == colour &&
           at(picture, picture.width - 1, picture.height - 1) == colour;
}

constexpr Rgba teal{0x11, 0x88, 0x99, 255};
constexpr Rgba plum{0x88, 0x22, 0x66, 255};
constexpr Rgba slate{0x44, 0x55, 0x66, 255};

TEST(ScreenCapture, AWindowIsCapturedAtItsSizeInItsOwnColour) {
    Desktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    desktop.fill_root(0x445566);
    desktop.open_window("Paint", 100, 50, 40, 30, 0x118899);
    auto capture = ScreenCapture::open(window_spec("Paint"), desktop.opener());
    ASSERT_TRUE(capture) << capture.error().text;
    const auto picture =
        picture_when(**capture, [](const ScreenPicture& p) { return filled(p, teal); });
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 40u);
    EXPECT_EQ(picture->height, 30u);
    EXPECT_EQ(at(*picture, 0, 0), teal);
    EXPECT_EQ(at(*picture, 39, 29), teal) << "nothing of the desktop around it";
    ASSERT_TRUE(picture->bgra);
    ASSERT_EQ(picture->bgra->size(), picture->rgba->size());
    EXPECT_EQ((std::vector<uint8_t>(picture->bgra->begin(), picture->bgra->begin() + 4)),
              (std::vector<uint8_t>{0x99, 0x88, 0x11, 255}))
        << "the same picture, blue first";
    EXPECT_EQ((*capture)->error(), std::nullopt);
}

TEST(ScreenCapture, ARedirectedWindowShowsItsOwnPixmapWhileAnotherCoversIt) {
    Desktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    const Window window = desktop.open_window("Covered", 100, 100, 40, 30, 0x118899);
    desktop.open_window("Cover", 90, 90, 60, 60, 0x882266);
    // Read from the screen, the window shows its cover.
    {
        auto capture = ScreenCapture::open(window_spec("Covered"), desktop.opener());
        ASSERT_TRUE(capture) << capture.error().text;
        const auto picture =
            picture_when(**capture, [](const ScreenPicture& p) { return filled(p, plum); });
        ASSERT_TRUE(picture);
        EXPECT_EQ(at(*picture, 20, 15), plum);
    }
    // Redirected as a compositing manager does: its own pixels.
    XCompositeRedirectWindow(desktop.display, window, CompositeRedirectManual);
    XClearWindow(desktop.display, window);
    XSync(desktop.display, False);
    auto capture = ScreenCapture::open(window_spec("Covered"), desktop.opener());
    ASSERT_TRUE(capture) << capture.error().text;
    const auto picture =
        picture_when(**capture, [](const ScreenPicture& p) { return filled(p, teal); });
    ASSERT_TRUE(picture) << (*capture)->error().value_or("no error");
    EXPECT_EQ(picture->width, 40u);
    EXPECT_EQ(at(*picture, 20, 15), teal);
}

TEST(ScreenCapture, AFramedWindowWithItsFrameOrItsClientAreaOnly) {
    Desktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    // A frame as a reparenting window manager makes one, the client 4 pixels in from its left
    // and 10 from its top; the client is what the manager lists.
    const Window frame =
        XCreateSimpleWindow(desktop.display, desktop.root(), 50, 60, 48, 44, 0, 0, 0x882266);
    const Window client =
        XCreateSimpleWindow(desktop.display, frame, 4, 10, 40, 30, 0, 0, 0x118899);
    const std::string title = "Framed";
    XChangeProperty(desktop.display, client, XInternAtom(desktop.display, "_NET_WM_NAME", False),
                    XInternAtom(desktop.display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    XMapWindow(desktop.display, client);
    XMapWindow(desktop.display, frame);
    desktop.clients.push_back(client);
    desktop.publish();
    struct Case {
        bool client_area;
        uint32_t width, height;
        Rgba corner;
    };
    for (const Case& c : {Case{true, 40, 30, teal}, Case{false, 48, 44, plum}}) {
        auto capture =
            ScreenCapture::open(window_spec("Framed", false, c.client_area), desktop.opener());
        ASSERT_TRUE(capture) << capture.error().text;
        const auto picture = picture_when(**capture, [&](const ScreenPicture& p) {
            return p.width == c.width && at(p, 0, 0) == c.corner;
        });
        ASSERT_TRUE(picture) << c.client_area;
        EXPECT_EQ(picture->height, c.height) << c.client_area;
        EXPECT_EQ(at(*picture, c.client_area ? 0 : 4, c.client_area ? 0 : 10), teal)
            << "the client's corner";
    }
}

TEST(ScreenCapture, ADisplayIsItsMonitorsAreaOfTheScreen) {
    Desktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    desktop.fill_root(0x445566);
    // A monitor over the right half of the screen, and a window across its left edge.
    XRRMonitorInfo* monitor = XRRAllocateMonitor(desktop.display, 0);
    monitor->name = XInternAtom(desktop.display, "RIGHT-HALF", False);
    monitor->x = 800;
    monitor->y = 0;
    monitor->width = 800;
    monitor->height = 1000;
    monitor->mwidth = 200;
    monitor->mheight = 250;
    XRRSetMonitor(desktop.display, desktop.root(), monitor);
    XRRFreeMonitors(monitor);
    desktop.open_window("Across", 780, 100, 40, 40, 0x882266);

    auto capture = ScreenCapture::open(display_spec("RIGHT-HALF"), desktop.opener());
    ASSERT_TRUE(capture) << capture.error().text;
    const auto picture = picture_when(
        **capture, [](const ScreenPicture& p) { return p.width == 800 && at(p, 0, 100) == plum; });
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 800u);
    EXPECT_EQ(picture->height, 1000u);
    EXPECT_EQ(at(*picture, 0, 0), slate);
    EXPECT_EQ(at(*picture, 19, 139), plum) << "the window's right half, from the monitor's left";
    EXPECT_EQ(at(*picture, 20, 120), slate);
}

TEST(ScreenCapture, AWindowThatClosesSaysSoAndIsCapturedAgainWhenItReturns) {
    Desktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    const Window first = desktop.open_window("Player", 0, 0, 32, 16, 0x118899);
    auto capture = ScreenCapture::open(window_spec("Player"), desktop.opener());
    ASSERT_TRUE(capture) << capture.error().text;
    ASSERT_TRUE(picture_when(**capture, [](const ScreenPicture& p) { return filled(p, teal); }));

    desktop.close_window(first);
    EXPECT_EQ(error_once(**capture, "the window was closed"), "the window was closed");
    const std::optional<ScreenPicture> kept = (*capture)->latest();
    ASSERT_TRUE(kept);
    EXPECT_EQ(at(*kept, 0, 0), teal) << "the last picture stays";
    const std::string missing = "the window \"Player\" is not open";
    EXPECT_EQ(error_once(**capture, missing), missing) << "looked for again";

    desktop.open_window("Player", 200, 300, 24, 12, 0x882266);
    const auto back =
        picture_when(**capture, [](const ScreenPicture& p) { return filled(p, plum); });
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 24u);
    EXPECT_GT(back->sequence, kept->sequence);
    EXPECT_EQ(error_once(**capture, std::nullopt), std::nullopt);
}

TEST(ScreenCapture, WhatIsMissingAtTheStart) {
    Desktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    // A display that is not there: the opener hears why and no capture runs.
    auto display = ScreenCapture::open(display_spec("HDMI-9"), desktop.opener());
    ASSERT_FALSE(display);
    EXPECT_EQ(display.error().kind, ScreenFailure::not_found);
    EXPECT_EQ(display.error().text, "the display \"HDMI-9\" is not connected");
    // A window that is not open yet: the capture runs and waits for it.
    auto window = ScreenCapture::open(window_spec("Later"), desktop.opener());
    ASSERT_TRUE(window) << window.error().text;
    EXPECT_EQ((*window)->error(), "the window \"Later\" is not open");
    desktop.open_window("Later", 0, 0, 8, 8, 0x118899);
    EXPECT_TRUE(picture_when(**window, [](const ScreenPicture& p) { return filled(p, teal); }));
    // No X server at all.
    auto nowhere = ScreenCapture::open(display_spec("screen"), [](const CaptureSpec& spec) {
        return open_x11_grabber(spec, ":4095");
    });
    ASSERT_FALSE(nowhere);
    EXPECT_EQ(nowhere.error().text, "no X server at :4095");
}

// A pointer of 6 x 6 white pixels whose hot spot is its top-left corner.
Cursor white_block(Display* display, Window on) {
    const char bits[6] = {0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F};
    Pixmap shape = XCreateBitmapFromData(display, on, bits, 6, 6);
    XColor white{};
    white.red = white.green = white.blue = 0xFFFF;
    XColor black{};
    const Cursor cursor = XCreatePixmapCursor(display, shape, shape, &white, &black, 0, 0);
    XFreePixmap(display, shape);
    return cursor;
}

struct PointerCase {
    bool cursor;
    Rgba at_pointer;
    const char* name;
};

class PointerDrawing : public ::testing::TestWithParam<PointerCase> {};

TEST_P(PointerDrawing, ThePointerIsDrawnOnlyWhenAsked) {
    Desktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    const Window window = desktop.open_window("Pointed", 100, 100, 40, 40, 0x118899);
    XDefineCursor(desktop.display, window, white_block(desktop.display, window));
    XWarpPointer(desktop.display, None, window, 0, 0, 0, 0, 10, 20);
    XSync(desktop.display, False);
    auto capture = ScreenCapture::open(window_spec("Pointed", GetParam().cursor), desktop.opener());
    ASSERT_TRUE(capture) << capture.error().text;
    const auto picture = picture_when(**capture, [](const ScreenPicture& p) {
        return p.width == 40 && at(p, 0, 0) == teal && at(p, 10, 20) != Rgba{};
    });
    ASSERT_TRUE(picture);
    EXPECT_EQ(at(*picture, 10, 20), GetParam().at_pointer);
    const size_t pointer_at = (size_t{20} * picture->width + 10) * 4;
    EXPECT_EQ((*picture->bgra)[pointer_at], GetParam().at_pointer[2]) << "drawn in both orders";
    EXPECT_EQ((*picture->bgra)[pointer_at + 2], GetParam().at_pointer[0]);
    EXPECT_EQ(at(*picture, 15, 25), GetParam().at_pointer) << "its far corner";
    EXPECT_EQ(at(*picture, 16, 26), teal) << "beside it";
    EXPECT_EQ(at(*picture, 9, 19), teal);
}

INSTANTIATE_TEST_SUITE_P(Asked, PointerDrawing,
                         ::testing::Values(PointerCase{true, {255, 255, 255, 255}, "Drawn"},
                                           PointerCase{false, teal, "Left out"}),
                         [](const auto& info) {
                             return std::string(info.param.cursor ? "Drawn" : "LeftOut");
                         });

TEST(ScreenCapture, FrameIntervals) {
    struct Case {
        double fps;
        uint64_t ns;
    };
    for (const Case& c : {Case{0, 16'666'666}, Case{-5, 16'666'666}, Case{1000, 4'166'666},
                          Case{0.5, 1'000'000'000}, Case{30, 33'333'333}}) {
        EXPECT_EQ(screen_frame_interval_ns(c.fps), c.ns) << c.fps;
    }
}

// A picture source that has a new picture only when the test lets one through.
struct GatedPictures {
    std::atomic<int> allowed = 0;

    GrabberOpener opener() {
        struct Grabber final : ScreenGrabber {
            explicit Grabber(GatedPictures& gate) : gate(gate) {}
            std::expected<std::optional<ScreenPicture>, ScreenError> grab() override {
                if (gate.allowed.load() == 0) {
                    return std::nullopt;
                }
                --gate.allowed;
                ScreenPicture picture;
                picture.rgba = std::make_shared<const std::vector<uint8_t>>(4, 0x55);
                picture.bgra = picture.rgba;
                picture.width = 1;
                picture.height = 1;
                return picture;
            }
            GatedPictures& gate;
        };
        return
            [this](
                const CaptureSpec&) -> std::expected<std::unique_ptr<ScreenGrabber>, ScreenError> {
                return std::make_unique<Grabber>(*this);
            };
    }
};

// The capture's thread tells of each picture once, after it was published (the listener finds
// it in `latest`), and tells no one once the listener is taken away.
TEST(ScreenCapture, EachPublishedPictureIsToldOnceAsItIsPublished) {
    GatedPictures gate;
    auto capture = ScreenCapture::open(display_spec("0"), gate.opener());
    ASSERT_TRUE(capture) << capture.error().text;
    std::mutex lock;
    std::vector<uint64_t> told;  // the sequence `latest` had at each tell
    (*capture)->set_frame_notify([&, c = capture->get()] {
        const std::optional<ScreenPicture> latest = c->latest();
        std::scoped_lock hold(lock);
        told.push_back(latest ? latest->sequence : 0);
    });
    auto told_now = [&] {
        std::scoped_lock hold(lock);
        return told;
    };
    auto published = [&] {
        const std::optional<ScreenPicture> latest = (*capture)->latest();
        return latest ? latest->sequence : 0;
    };

    gate.allowed = 1;
    ASSERT_TRUE(poll_until([&] { return told_now().size() == 1; }));
    EXPECT_EQ(told_now(), std::vector<uint64_t>{1});
    gate.allowed = 2;
    ASSERT_TRUE(poll_until([&] { return published() == 3; }));
    ASSERT_TRUE(poll_until([&] { return told_now().size() >= 3; }));
    EXPECT_EQ(told_now(), (std::vector<uint64_t>{1, 2, 3}));

    (*capture)->set_frame_notify({});
    gate.allowed = 1;
    ASSERT_TRUE(poll_until([&] { return published() == 4; }));
    gate.allowed = 1;  // a tell of the fourth would come before the fifth is published
    ASSERT_TRUE(poll_until([&] { return published() == 5; }));
    EXPECT_EQ(told_now(), (std::vector<uint64_t>{1, 2, 3})) << "no one is told any more";
}

}  // namespace
}  // namespace tandra::render
