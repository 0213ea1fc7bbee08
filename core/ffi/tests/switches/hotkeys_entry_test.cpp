// The rules' global hotkeys through the C interface: on a Wayland desktop the status says they
// are not available; on an X server the test starts, a rule stored with a hotkey runs when its
// combination is pressed through XTest, and a disabled rule's combination runs nothing; without a
// runner of the test's own the press reaches the core's automation engine.

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "ffi/core_handle.h"
#include "input/hotkeys/hotkey_threads.h"
#include "testing/poll_until.h"
#include "tests/c_interface_support.h"
#include "tests/small_collection.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include "testing/x11_desktop.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace tandra {
namespace {

using namespace std::chrono_literals;
using namespace ffi_testing;

int grab_error = 0;
int keep_grab_error(Display*, XErrorEvent* event) {
    grab_error = event->error_code;
    return 0;
}

constexpr const char* rule_id = "0192f3a0-7a5e-7000-8000-00000000a001";
constexpr const char* quiet_id = "0192f3a0-7a5e-7000-8000-00000000a002";

std::string rule(const char* id, const char* hotkey, bool enabled) {
    return std::string(R"({"cmd":"create_rule","rule":{"id":")") + id +
           R"(","name":"Hotkey rule","enabled":)" + (enabled ? "true" : "false") +
           R"(,"trigger":{"kind":"manual"},"steps":[{"kind":"wait","ms":1}],"hotkey":")" + hotkey +
           R"("}})";
}

TEST(HotkeysEntry, AWaylandDesktopHasNoGlobalHotkeys) {
    ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-0");
    CoreHandle core = open_in_memory();
    EXPECT_EQ(take(core_hotkeys_status(core.get())),
              R"({"available":false,"error":"global hotkeys are not available on this system"})");
    EXPECT_EQ(core_hotkeys_status(nullptr), nullptr);
}

// A desktop without global keys is no news for the log; an X server that does not answer is.
TEST(HotkeysEntry, OnlyAnUnexpectedFailureIsSaidInTheLog) {
    {
        ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-0");
        ::testing::internal::CaptureStderr();
        CoreHandle core = open_in_memory();
        EXPECT_EQ(::testing::internal::GetCapturedStderr().find("hotkeys"), std::string::npos);
    }
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    ScopedEnv session("XDG_SESSION_TYPE", nullptr);
    ScopedEnv display("DISPLAY", ":4097");
    ::testing::internal::CaptureStderr();
    CoreHandle core = open_in_memory();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("hotkeys: global hotkeys are not available: no X server answers at :4097\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(take(core_hotkeys_status(core.get())),
              R"({"available":false,"error":"global hotkeys are not available: no X server answers at :4097"})");
}

struct Runs {
    std::mutex lock;
    std::vector<Uuid> rules;
    size_t count() {
        std::lock_guard guard(lock);
        return rules.size();
    }
};

void key(Display* display, KeySym symbol, bool down) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), down, 0);
    XFlush(display);
}

// Presses and lets go until the listener has seen the press once; a press made before the
// listener watched the combination runs nothing, so it is tried again within the hang limit.
bool press_until_run(Display* display, Runs& runs, KeySym modifier, KeySym symbol) {
    const auto deadline = std::chrono::steady_clock::now() + hang_limit;
    while (std::chrono::steady_clock::now() < deadline) {
        key(display, modifier, true);
        key(display, symbol, true);
        const bool ran = poll_until([&] { return runs.count() > 0; }, 500ms);
        key(display, symbol, false);
        key(display, modifier, false);
        if (ran) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

TEST(HotkeysEntry, AStoredHotkeyRunsItsRuleWhenPressedOnTheXServer) {
    testing::X11Desktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    ScopedEnv display("DISPLAY", desktop.server.name().c_str());
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    ScopedEnv session("XDG_SESSION_TYPE", nullptr);
    Runs runs;
    set_hotkey_rule_runner([&](const Uuid& id) {
        std::lock_guard guard(runs.lock);
        runs.rules.push_back(id);
    });
    {
        CoreHandle core = open_in_memory();
        EXPECT_EQ(take(core_hotkeys_status(core.get())), R"({"available":true,"error":null})");
        commit(core, rule(rule_id, "Ctrl+F7", true) + "," + rule(quiet_id, "Alt+F8", false));

        ASSERT_TRUE(press_until_run(desktop.display, runs, XK_Control_L, XK_F7));
        {
            std::lock_guard guard(runs.lock);
            ASSERT_EQ(runs.rules.size(), 1u);
            EXPECT_EQ(runs.rules[0], *parse_uuid_opt(rule_id));
        }
        // The disabled rule's combination is not even grabbed: another client can take it.
        // (Both rules came in one edit, so the listener watches its list of that edit.)
        grab_error = 0;
        auto* previous = XSetErrorHandler(keep_grab_error);
        const KeyCode f8 = XKeysymToKeycode(desktop.display, XK_F8);
        XGrabKey(desktop.display, f8, Mod1Mask, desktop.root(), True, GrabModeAsync, GrabModeAsync);
        XSync(desktop.display, False);
        XUngrabKey(desktop.display, f8, Mod1Mask, desktop.root());
        XSync(desktop.display, False);
        XSetErrorHandler(previous);
        EXPECT_EQ(grab_error, 0);
        // While the enabled rule's combination is the studio's.
        const KeyCode f7 = XKeysymToKeycode(desktop.display, XK_F7);
        previous = XSetErrorHandler(keep_grab_error);
        XGrabKey(desktop.display, f7, ControlMask, desktop.root(), True, GrabModeAsync,
                 GrabModeAsync);
        XSync(desktop.display, False);
        XSetErrorHandler(previous);
        EXPECT_EQ(grab_error, BadAccess);
    }
    set_hotkey_rule_runner({});
    EXPECT_EQ(runs.count(), 1u);
}

// With no runner set in its place, a press runs the rule through the open core's engine.
TEST(HotkeysEntry, APressRunsItsRuleThroughTheCoresAutomationEngine) {
    testing::X11Desktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    ScopedEnv display("DISPLAY", desktop.server.name().c_str());
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    ScopedEnv session("XDG_SESSION_TYPE", nullptr);
    set_hotkey_rule_runner({});
    CoreHandle core = open_in_memory();
    ASSERT_EQ(take(core_hotkeys_status(core.get())), R"({"available":true,"error":null})");
    commit(core, rule(rule_id, "Ctrl+F9", true));
    const auto ran_rule = [&] {
        return take(core_automation_runs(core.get())).find(rule_id) != std::string::npos;
    };

    const auto deadline = std::chrono::steady_clock::now() + hang_limit;
    bool ran = false;
    while (!ran && std::chrono::steady_clock::now() < deadline) {
        key(desktop.display, XK_Control_L, true);
        key(desktop.display, XK_F9, true);
        ran = poll_until(ran_rule, 500ms);
        key(desktop.display, XK_F9, false);
        key(desktop.display, XK_Control_L, false);
        if (!ran) std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(ran);
    const std::string runs = take(core_automation_runs(core.get()));
    EXPECT_NE(runs.find(R"("because":"Run button")"), std::string::npos) << runs;
}

}  // namespace
}  // namespace tandra
