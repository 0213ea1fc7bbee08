// Display and window captures drawn in program frames by the clock's renderer on llvmpipe, from
// an Xvfb the test starts itself. Xvfb runs no window manager, so the test publishes the client
// list on the root window as a window manager would.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "capture/targets/window_spec.h"
#include "clock/animation/is_animating.h"
#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "render/frame/program/feeds/screen_feed.h"
#include "clock/sources/source_info_tables.h"
#include "output/projectors/projector_registry.h"
#include "render/frame/program/tests/frames/program_pixel.h"
#include "model/records/values/property_value.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/frame/frame_signal/frame_signal.h"
#include "render/passes/filter_params/shader_filter_params.h"
#include "testing/poll_until.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include "testing/x11_desktop.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace tandra {
namespace {

using namespace tandra::testing;
using Pixel = std::array<uint8_t, 4>;  // blue, green, red, alpha

constexpr uint32_t frame_width = 64;
constexpr uint32_t frame_height = 36;
constexpr int64_t start_ms = 1'700'000'000'000;

bool near(const Pixel& got, const Pixel& want) {
    for (size_t i = 0; i < 4; ++i) {
        if (std::abs(int{got[i]} - int{want[i]}) > 8) {
            return false;
        }
    }
    return true;
}

std::string shown(const Pixel& p) {
    return "bgra(" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," +
           std::to_string(p[2]) + "," + std::to_string(p[3]) + ")";
}

constexpr Pixel teal{0x99, 0x88, 0x11, 255};   // 0x118899
constexpr Pixel plum{0x66, 0x22, 0x88, 255};   // 0x882266
constexpr Pixel slate{0x66, 0x55, 0x44, 255};  // 0x445566

// The test's desktop: windows filled with one colour each, listed as a manager would list them.
struct Desktop : X11Desktop {
    // A monitor over `w` x `h` of the screen at (x, y), as a user sets one up.
    void add_monitor(const char* name, int x, int y, int w, int h) {
        XRRMonitorInfo* monitor = XRRAllocateMonitor(display, 0);
        monitor->name = XInternAtom(display, name, False);
        monitor->x = x;
        monitor->y = y;
        monitor->width = w;
        monitor->height = h;
        monitor->mwidth = w / 4;
        monitor->mheight = h / 4;
        XRRSetMonitor(display, DefaultRootWindow(display), monitor);
        XRRFreeMonitors(monitor);
        XSync(display, False);
    }
};

struct Rig {
    ModelState state = new_collection(64, 36, 30, "Screen");
    Uuid scene = state.program.begin()->second;
    Uuid source;
    std::unique_ptr<clock::ProgramRenderer> renderer;
    int64_t now_ms = start_ms;

    // `projectors`: the registry whose projectors the renderer draws; none: it draws none.
    explicit Rig(clock::ScreenDesktop desktop,
                 std::shared_ptr<ProjectorRegistry> projectors = nullptr) {
        render::RendererSetup quiet;
        quiet.print = [](std::string_view) {};
        auto made = clock::make_gpu_program_renderer(
            quiet,
            clock::program_phases({render::lay_out_with_pictures, render::filter_pass_at, {}}, {},
                                  [desktop](const Source& source) {
                                      return clock::open_screen_feed(source, desktop);
                                  }),
            std::move(projectors));
        EXPECT_TRUE(made.has_value()) << (made ? "" : made.error().message);
        if (made) {
            renderer = std::move(*made);
        }
    }
    ~Rig() { renderer.reset(); }

    void add_capture(std::string_view type, std::string_view key, const std::string& value) {
        source = add_source(state, "Capture", type);
        set_source_property(state, source, key, Value(PropertyText{value}));
        add_layer(state, scene, item_contents::Source{source});
    }

    std::vector<uint8_t> frame_pixels(int64_t at_ms) {
        std::vector<uint8_t> pixels = frame_testing::drawn_program_pixels(
            renderer.get(), state, at_ms, frame_width, frame_height);
        if (pixels.size() < size_t{frame_width} * frame_height * 4) {
            return {};
        }
        return pixels;
    }

    // The projector pump's pass alone, between ticks, on the collection as it is now. Whether it
    // drew without a failure.
    bool pump_pass() {
        auto model = std::make_shared<const ModelState>(state);
        const clock::TickSnapshot snapshot =
            clock::tick_snapshot_of(model, now_ms, clock::animation_signals());
        return !renderer->draw_source_projectors(snapshot, now_ms).has_value();
    }

    // Ticks (program, then the pump's pass) 10 ms of model time apart until every pixel of the
    // projector's picture is near `want`, for at most 30 s.
    bool projector_shows_soon(ProjectorRegistry& projectors, uint32_t id, const Pixel& want) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            now_ms += 10;
            frame_pixels(now_ms);
            pump_pass();
            if (projector_all(projectors, id, want)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    static bool projector_all(ProjectorRegistry& projectors, uint32_t id, const Pixel& want) {
        const std::optional<ProjectorEntry> entry = projectors.entry(id);
        if (!entry || !entry->pixels || entry->pixels->empty()) {
            return false;
        }
        const std::vector<uint8_t>& p = *entry->pixels;
        for (size_t i = 0; i + 3 < p.size(); i += 4) {
            if (!near({p[i], p[i + 1], p[i + 2], p[i + 3]}, want)) {
                return false;
            }
        }
        return true;
    }

    static Pixel at(const std::vector<uint8_t>& pixels, uint32_t x, uint32_t y) {
        if (pixels.empty()) {
            return {};
        }
        const size_t i = (size_t{y} * frame_width + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    // Frames 10 ms of model time apart (the capture delivers on its own thread) until the pixel
    // at (x, y) is near `want`, for at most 30 s; the last frame's pixels.
    std::vector<uint8_t> shows_soon(uint32_t x, uint32_t y, const Pixel& want) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::vector<uint8_t> pixels;
        while (std::chrono::steady_clock::now() < deadline) {
            now_ms += 10;
            pixels = frame_pixels(now_ms);
            if (near(at(pixels, x, y), want)) {
                return pixels;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "the program frame shows " << shown(at(pixels, x, y)) << " at " << x
                      << ", " << y << ", not " << shown(want);
        return pixels;
    }

    std::optional<std::string> message() {
        clock::SourceInfoTables tables;
        renderer->record_source_info(tables);
        const auto found = tables.messages.find(source);
        return found != tables.messages.end() ? std::optional(found->second) : std::nullopt;
    }
    // Frames until the source's message is `want`, for at most 30 s; the last message.
    std::optional<std::string> says_soon(const std::string& want) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::optional<std::string> said;
        while (std::chrono::steady_clock::now() < deadline) {
            now_ms += 10;
            frame_pixels(now_ms);
            said = message();
            if (said == want) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return said;
    }
};

clock::ScreenDesktop x11_desktop(const Desktop& desktop) {
    return {capture::DesktopKind::x11, desktop.server.name()};
}

// A window capture, and a game capture with a chosen window, show the window the same way.
class WindowKinds : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowKinds, AWindowShowsItsColourInTheProgramFrame) {
    Desktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    desktop.fill_root(0x445566);
    desktop.open_window("Paint", 300, 200, frame_width, frame_height, 0x118899);
    Rig rig(x11_desktop(desktop));
    rig.add_capture("tandra.window_capture", "window",
                    capture::encode_window_spec("Paint", "", ""));
    const std::vector<uint8_t> pixels = rig.shows_soon(0, 0, teal);
    EXPECT_TRUE(near(Rig::at(pixels, 63, 35), teal))
        << "the window's picture covers the frame: " << shown(Rig::at(pixels, 63, 35));
    EXPECT_EQ(rig.message(), std::nullopt);
    // Readers of pictures in memory (the picture detectors) get it in blue, green, red, alpha.
    const std::optional<clock::SourceFrame> in_memory =
        rig.renderer->current_source_frame(rig.source);
    ASSERT_TRUE(in_memory);
    const auto* bgra = std::get_if<clock::BgraSourcePicture>(&in_memory->picture);
    ASSERT_NE(bgra, nullptr);
    EXPECT_EQ(bgra->width, frame_width);
    EXPECT_EQ(bgra->height, frame_height);
    ASSERT_TRUE(bgra->pixels);
    EXPECT_EQ(
        (Pixel{(*bgra->pixels)[0], (*bgra->pixels)[1], (*bgra->pixels)[2], (*bgra->pixels)[3]}),
        teal);
}

INSTANTIATE_TEST_SUITE_P(ScreenCapturesOnAir, WindowKinds,
                         ::testing::Values("tandra.window_capture", "tandra.game_capture"),
                         [](const auto& info) {
                             return std::string(info.param) == "tandra.window_capture" ? "Window"
                                                                                       : "Game";
                         });

// The capture's thread stamps each picture in the frame signal as it publishes it, with no frame
// drawn; a picture published between two ticks reaches the source projector in one pump pass.
TEST(ScreenCapturesOnAir, APicturePublishedBetweenTicksIsStampedThenAndReachesItsProjector) {
    Desktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    desktop.fill_root(0x445566);
    const Window window = desktop.open_window("Paint", 300, 200, 32, 24, 0x118899);
    auto projectors = std::make_shared<ProjectorRegistry>();
    Rig rig(x11_desktop(desktop), projectors);
    rig.add_capture("tandra.window_capture", "window",
                    capture::encode_window_spec("Paint", "", ""));
    const uint32_t id = projectors->open(ProjectorKind::source, rig.source, nullptr, nullptr);
    ASSERT_TRUE(projectors->resize(id, 32, 24));
    ASSERT_TRUE(rig.projector_shows_soon(*projectors, id, teal));

    // No tick from here on.
    const auto arrival = [&] { return render::frame_signal().frame_arrival(rig.source); };
    const std::optional<render::FrameArrival> first = arrival();
    ASSERT_TRUE(first) << "the pictures so far were stamped";
    ASSERT_TRUE(poll_until([&] {
        const std::optional<render::FrameArrival> now = arrival();
        return now && now->count > first->count && now->at > first->at;
    })) << "the capture's own thread stamps what it publishes";

    XSetWindowBackground(desktop.display, window, 0x882266);
    XClearWindow(desktop.display, window);
    XSync(desktop.display, False);
    const auto repainted = std::chrono::steady_clock::now();
    const uint64_t count = arrival()->count;
    // The second picture published from here on was grabbed after the window turned plum.
    ASSERT_TRUE(poll_until([&] {
        const std::optional<render::FrameArrival> now = arrival();
        return now->count >= count + 2 && now->at > repainted;
    }));
    EXPECT_TRUE(Rig::projector_all(*projectors, id, teal)) << "nothing drew it yet";
    ASSERT_TRUE(rig.pump_pass());
    EXPECT_TRUE(Rig::projector_all(*projectors, id, plum)) << "one pump pass took it up";
    projectors->close(id);
}

TEST(ScreenCapturesOnAir, ADisplayShowsItsMonitorsAreaOfTheScreen) {
    Desktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    desktop.fill_root(0x445566);
    desktop.add_monitor("SMALL", 400, 300, frame_width, frame_height);
    // A window over the monitor's left half, and one outside it.
    desktop.open_window("Left", 368, 290, 64, 60, 0x882266);
    desktop.open_window("Elsewhere", 0, 0, 300, 200, 0x118899);
    Rig rig(x11_desktop(desktop));
    rig.add_capture("tandra.display_capture", "display", "SMALL");
    const std::vector<uint8_t> pixels = rig.shows_soon(0, 0, plum);
    EXPECT_TRUE(near(Rig::at(pixels, 31, 35), plum)) << shown(Rig::at(pixels, 31, 35));
    EXPECT_TRUE(near(Rig::at(pixels, 32, 0), slate)) << shown(Rig::at(pixels, 32, 0));
    EXPECT_TRUE(near(Rig::at(pixels, 63, 35), slate)) << shown(Rig::at(pixels, 63, 35));
}

TEST(ScreenCapturesOnAir, AWindowThatClosesSaysWhyAndShowsAgainWhenItReturns) {
    Desktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    const Window first = desktop.open_window("Game", 0, 0, frame_width, frame_height, 0x118899);
    Rig rig(x11_desktop(desktop));
    rig.add_capture("tandra.window_capture", "window", capture::encode_window_spec("Game", "", ""));
    rig.shows_soon(0, 0, teal);

    desktop.close_window(first);
    const std::string missing = "the window \"Game\" is not open";
    EXPECT_EQ(rig.says_soon(missing), missing);
    const Pixel stays = Rig::at(rig.frame_pixels(rig.now_ms += 10), 0, 0);
    EXPECT_TRUE(near(stays, teal)) << "the last picture stays, not " << shown(stays);

    desktop.open_window("Game", 500, 500, frame_width, frame_height, 0x882266);
    rig.shows_soon(0, 0, plum);
    EXPECT_EQ(rig.message(), std::nullopt);
}

TEST(ScreenCapturesOnAir, AnotherWindowChosenIsCapturedInsteadAndThePointerSettingReopensIt) {
    Desktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    desktop.open_window("First", 0, 0, frame_width, frame_height, 0x118899);
    desktop.open_window("Second", 100, 0, frame_width, frame_height, 0x882266);
    Rig rig(x11_desktop(desktop));
    rig.add_capture("tandra.window_capture", "window",
                    capture::encode_window_spec("First", "", ""));
    rig.shows_soon(0, 0, teal);
    set_source_property(rig.state, rig.source, "window",
                        Value(PropertyText{capture::encode_window_spec("Second", "", "")}));
    rig.shows_soon(0, 0, plum);
    const std::string before = clock::live_feed_key(**rig.state.sources.find(rig.source));
    set_source_property(rig.state, rig.source, "cursor", Value(false));
    EXPECT_NE(clock::live_feed_key(**rig.state.sources.find(rig.source)), before)
        << "the pointer setting is part of what the capture is opened from";
    rig.shows_soon(0, 0, plum);
}

TEST(ScreenCapturesOnAir, AFailedOpenSaysWhyAndIsTriedAgainTwoSecondsLater) {
    Desktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    desktop.fill_root(0x445566);
    Rig rig(x11_desktop(desktop));
    rig.add_capture("tandra.display_capture", "display", "LATER");
    const std::string missing = "the display \"LATER\" is not connected";
    ASSERT_EQ(rig.says_soon(missing), missing);
    const int64_t failed_at = rig.now_ms;
    desktop.add_monitor("LATER", 0, 0, frame_width, frame_height);
    // Frames before the two seconds are up do not open it again.
    for (const int64_t after : {100, 1000, 1900}) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(near(Rig::at(rig.frame_pixels(failed_at + after), 0, 0), slate)) << after;
        EXPECT_EQ(rig.message(), missing) << after;
    }
    rig.now_ms = failed_at + 2000;
    rig.shows_soon(0, 0, slate);
    EXPECT_EQ(rig.message(), std::nullopt);
}

// What the frame's sets and the pass's state say of a capture, read into its demand.
TEST(ScreenCaptureDemand, TheFrameTellsTheCaptureHowMuchItIsNeeded) {
    struct Case {
        const char* what;
        void (*arrange)(render::FrameSourceSets&, render::SourcePassState&, Source&);
        render::ScreenDemand demand;
    };
    const Case cases[] = {
        {"shown nowhere", [](auto&, auto&, auto&) {}, render::ScreenDemand::resting},
        {"on air", [](auto& sets, auto&, auto& s) { sets.program.insert(s.id); },
         render::ScreenDemand::full},
        {"in another view", [](auto& sets, auto&, auto& s) { sets.other_views.insert(s.id); },
         render::ScreenDemand::full},
        {"kept live by the frame", [](auto& sets, auto&, auto& s) { sets.kept_live.insert(s.id); },
         render::ScreenDemand::trickle},
        {"kept live by the renderer",
         [](auto&, auto& state, auto& s) { state.kept_live.insert(s.id); },
         render::ScreenDemand::full},
        {"watched", [](auto&, auto& state, auto& s) { state.watched.insert(s.id); },
         render::ScreenDemand::full},
        // The frame is at 0 ms.
        {"drawn by a source projector 999 ms before the frame",
         [](auto&, auto& state, auto& s) { render::note_source_view(state, s.id, -999); },
         render::ScreenDemand::full},
        {"drawn by a source projector a second before the frame",
         [](auto&, auto& state, auto& s) { render::note_source_view(state, s.id, -1000); },
         render::ScreenDemand::resting},
        {"every source running", [](auto&, auto& state, auto&) { state.run_all = true; },
         render::ScreenDemand::trickle},
        {"asked for a picture just now",
         [](auto&, auto& state, auto& s) {
             state.capture_requests[s.id].requested = std::chrono::steady_clock::now();
         },
         render::ScreenDemand::trickle},
        {"set to keep running hidden",
         [](auto&, auto&, auto& s) {
             s.props.values.insert_or_assign("keep_running_hidden", Value(true));
         },
         render::ScreenDemand::full},
    };
    for (const Case& c : cases) {
        Source source;
        source.id = *parse_uuid("0192f000-0000-7000-8000-00000000c0de");
        source.type_id = "tandra.display_capture";
        render::FrameSourceSets sets;
        render::SourcePassState state;
        c.arrange(sets, state, source);
        const render::PassSource pass{source.id, source.type_id, "Capture", std::nullopt};
        render::SourceRuntime runtime;
        render::LiveRecord live;
        const render::MediaEvents events;
        const render::SourceStepCall call{
            render::SourceStep::Capture, pass, runtime, live, sets, events, state, 0};
        EXPECT_EQ(clock::screen_capture_demand(call, source), c.demand) << c.what;
    }
}

struct StatusCase {
    const char* type;
    const char* key;
    const char* value;
    capture::DesktopKind desktop;
    std::string_view text;
    const char* name;
    friend void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }
};
class ScreenCaptureStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ScreenCaptureStatus, ACaptureWithNothingToShowSaysWhy) {
    Rig rig({GetParam().desktop, ""});
    rig.source = add_source(rig.state, "Capture", GetParam().type);
    if (*GetParam().key) {
        set_source_property(rig.state, rig.source, GetParam().key,
                            Value(PropertyText{GetParam().value}));
    }
    add_layer(rig.state, rig.scene, item_contents::Source{rig.source});
    rig.frame_pixels(++rig.now_ms);
    EXPECT_EQ(rig.message(), std::string(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, ScreenCaptureStatus,
    ::testing::Values(
        StatusCase{"tandra.display_capture", "display", "DP-1", capture::DesktopKind::wayland,
                   clock::wayland_screen_capture, "DisplayOnWayland"},
        StatusCase{"tandra.window_capture", "window", "Notes:notes:notes",
                   capture::DesktopKind::wayland, clock::wayland_screen_capture, "WindowOnWayland"},
        StatusCase{"tandra.window_capture", "", "", capture::DesktopKind::wayland,
                   "No window chosen", "NoWindowOnWayland"},
        StatusCase{"tandra.display_capture", "display", "DP-1", capture::DesktopKind::none,
                   clock::no_desktop_to_capture, "NoDesktop"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tandra
