// A front end that lets its preview window go while the device's thread is showing a frame in
// it: retiring the surface's presenter returns only once that frame is done, and no frame is
// shown afterwards. An X error raised by a stale window is written to the log; the process goes
// on (Xlib's own handler would end it).

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "render/card/presentation/present_surface.h"
#include "render/card/presentation/x_error_log.h"

#include "testing/x11_display_environment.h"  // last: Xlib's macros

namespace tandra::render {
namespace {

struct SlowWindow : SurfaceWindow {
    std::atomic<bool>& showing;
    std::atomic<int>& shown;
    SlowWindow(std::atomic<bool>& showing, std::atomic<int>& shown)
        : showing(showing), shown(shown) {}
    std::optional<std::string> device_lost() const override { return std::nullopt; }
    bool needs_configure() const override { return false; }
    std::expected<void, std::string> configure() override { return {}; }
    void post_note(const std::string&) override {}
    void present_frame(const RingTexture&, const SurfaceView&) override {
        showing = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        shown += 1;
        showing = false;
    }
};

TEST(PresenterRetire, RetiringWaitsForTheFrameBeingShownAndStopsTheNext) {
    std::atomic<bool> showing = false;
    std::atomic<int> shown = 0;
    PresentSurface surface;
    surface.window = std::make_unique<SlowWindow>(showing, shown);
    std::atomic<bool> stop = false;
    std::thread device_thread([&] {
        while (!stop) {
            hand_surface_frame(surface, nullptr);
        }
    });
    while (!showing) {
        std::this_thread::yield();
    }
    retire_surface_presenter(*surface.shared);
    EXPECT_FALSE(showing);
    const int at_retire = shown;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(shown, at_retire);
    stop = true;
    device_thread.join();
    EXPECT_FALSE(surface.shared->presenting);
}

TEST(PresenterRetire, RetiringAnIdleSurfaceReturnsAtOnceAndStopsItsFrames) {
    std::atomic<bool> showing = false;
    std::atomic<int> shown = 0;
    PresentSurface surface;
    surface.window = std::make_unique<SlowWindow>(showing, shown);
    hand_surface_frame(surface, nullptr);
    EXPECT_EQ(shown, 1);
    retire_surface_presenter(*surface.shared);
    hand_surface_frame(surface, nullptr);
    EXPECT_EQ(shown, 1);
    // The newest frame is still kept for a presentation thread's reading.
    EXPECT_EQ(surface.shared->frames_handed, 2u);
}

// A window whose showing hangs until the test lets it go (a driver stuck in its present).
struct StuckWindow : SurfaceWindow {
    std::promise<void>& entered;
    std::shared_future<void> released;
    StuckWindow(std::promise<void>& entered, std::shared_future<void> released)
        : entered(entered), released(std::move(released)) {}
    std::optional<std::string> device_lost() const override { return std::nullopt; }
    bool needs_configure() const override { return false; }
    std::expected<void, std::string> configure() override { return {}; }
    void post_note(const std::string&) override {}
    void present_frame(const RingTexture&, const SurfaceView&) override {
        entered.set_value();
        released.wait();
    }
};

TEST(PresenterRetire, AShowingThatHangsIsLeftToFinishOnItsOwnPastTheLimit) {
    std::promise<void> entered;
    std::promise<void> release;
    auto surface = std::make_shared<PresentSurface>();
    surface->window = std::make_unique<StuckWindow>(entered, release.get_future().share());
    std::weak_ptr<SurfaceShared> shared = surface->shared;
    // The device's thread owns the surface, as the renderer's surface map does.
    std::thread device_thread([owned = surface]() mutable { hand_surface_frame(*owned, nullptr); });
    entered.get_future().wait();

    ::testing::internal::CaptureStderr();
    const bool finished = retire_surface_presenter(*surface->shared, std::chrono::milliseconds(20));
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(finished);
    EXPECT_EQ(logged,
              "[preview-present] a window's frame is still being shown after 20 ms; the window "
              "is let go and the frame finishes on its own\n");

    // The retiring side lets its surface go; the hung showing still has its shared state.
    surface.reset();
    EXPECT_FALSE(shared.expired());
    release.set_value();
    device_thread.join();
    EXPECT_TRUE(shared.expired());
}

TEST(PresenterRetire, RetiringWithinTheLimitLogsNothing) {
    std::atomic<bool> showing = false;
    std::atomic<int> shown = 0;
    PresentSurface surface;
    surface.window = std::make_unique<SlowWindow>(showing, shown);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(retire_surface_presenter(*surface.shared));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(XErrorLog, AnErrorOnAStaleWindowIsLoggedAndTheProcessGoesOn) {
    Display* display = tandra::testing::X11TestDisplay::display();
    ASSERT_TRUE(display) << tandra::testing::X11TestDisplay::missing();
    std::mutex lock;
    std::vector<std::string> lines;
    install_x_error_log([&](const std::string& line) {
        std::lock_guard guard(lock);
        lines.push_back(line);
    });
    const Window stale =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(display, stale);
    XMapWindow(display, stale);
    XSync(display, False);
    install_x_error_log({});
    std::lock_guard guard(lock);
    EXPECT_EQ(lines, std::vector<std::string>{
                         x_error_line("BadWindow (invalid Window parameter)", 8, 0, stale)});
}

TEST(XErrorLog, TheLineNamesTheErrorTheRequestAndTheResource) {
    EXPECT_EQ(x_error_line("BadWindow (invalid Window parameter)", 8, 0, 0x200001),
              "[preview-present] X error ignored: BadWindow (invalid Window parameter) "
              "(request 8.0, resource 0x200001)\n");
}

}  // namespace
}  // namespace tandra::render
