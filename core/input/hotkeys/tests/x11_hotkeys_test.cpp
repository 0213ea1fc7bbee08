// The X11 listener against an Xvfb the test starts itself: a combination bound to a rule is
// grabbed on the root window, so another client can no longer take it, a press through XTest
// runs the rule, a combination another client holds is said and left unwatched, and a display
// where no X server answers is an error.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "input/hotkeys/hotkey_threads.h"
#include "input/hotkeys/x11_key_source.h"
#include "testing/poll_until.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include "testing/x11_desktop.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace tandra {
namespace {

using namespace std::chrono_literals;

int last_error = 0;
int keep_error(Display*, XErrorEvent* event) {
    last_error = event->error_code;
    return 0;
}

// Whether this client can grab the key with the modifiers (and gives it back when it could).
bool test_client_can_grab(Display* display, KeySym key, unsigned modifiers) {
    last_error = 0;
    auto* previous = XSetErrorHandler(keep_error);
    const KeyCode code = XKeysymToKeycode(display, key);
    XGrabKey(display, code, modifiers, DefaultRootWindow(display), True, GrabModeAsync,
             GrabModeAsync);
    XSync(display, False);
    const bool taken = last_error == 0;
    if (taken) {
        XUngrabKey(display, code, modifiers, DefaultRootWindow(display));
        XSync(display, False);
    }
    XSetErrorHandler(previous);
    return taken;
}

struct Runs {
    std::mutex lock;
    std::vector<Uuid> rules;
    std::vector<std::string> lines;

    size_t count() {
        std::lock_guard guard(lock);
        return rules.size();
    }
    bool said(const std::string& line) {
        std::lock_guard guard(lock);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

void key(Display* display, KeySym symbol, bool down) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), down, 0);
    XFlush(display);
}

TEST(X11Hotkeys, AGrabbedCombinationRunsItsRulesWhenPressed) {
    testing::X11Desktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    // Another application holds Alt+F6 before the studio watches it.
    const KeyCode f6 = XKeysymToKeycode(desktop.display, XK_F6);
    XGrabKey(desktop.display, f6, Mod1Mask, desktop.root(), True, GrabModeAsync, GrabModeAsync);
    XSync(desktop.display, False);

    Uuid rule{};
    rule.bytes[15] = 7;
    auto bindings = std::make_shared<HotkeyBindings>();
    *bindings->bound.strict() = {{"Ctrl+F5", {rule}}, {"Alt+F6", {rule}}};
    Runs runs;
    auto listener = x11_hotkey_listener(
        desktop.server.name(),
        [&](const Uuid& id) {
            std::lock_guard guard(runs.lock);
            runs.rules.push_back(id);
        },
        [&](const std::string& line) {
            std::lock_guard guard(runs.lock);
            runs.lines.push_back(line);
        })(bindings);
    ASSERT_TRUE(listener) << listener.error();
    ASSERT_NE(listener->watch, nullptr);
    ASSERT_EQ(listener->threads.size(), 1u);
    EXPECT_EQ(listener->threads[0].name(), "tandra-hotkeys");

    set_combos(*listener->watch, {"Ctrl+F5", "Alt+F6"});
    // The combinations are claimed in order: once the refusal is said, Ctrl+F5 is grabbed.
    ASSERT_TRUE(poll_until([&] {
        return runs.said("tandra: the hotkey Alt+F6 isn't watched: another application holds it");
    }));
    EXPECT_FALSE(test_client_can_grab(desktop.display, XK_F5, ControlMask));
    EXPECT_FALSE(test_client_can_grab(desktop.display, XK_F5, ControlMask | LockMask));
    EXPECT_TRUE(test_client_can_grab(desktop.display, XK_F5, ShiftMask));

    // Held until the listener has seen it (it reads the keyboard every 16 ms), then let go. A
    // hold that began before the listener's first reading fires nothing, so it is tried again.
    const auto deadline = std::chrono::steady_clock::now() + hang_limit;
    while (runs.count() == 0 && std::chrono::steady_clock::now() < deadline) {
        key(desktop.display, XK_Control_L, true);
        key(desktop.display, XK_F5, true);
        poll_until([&] { return runs.count() > 0; }, 500ms);
        key(desktop.display, XK_F5, false);
        key(desktop.display, XK_Control_L, false);
        poll_until([&] { return runs.count() > 0; }, 100ms);
    }
    ASSERT_EQ(runs.count(), 1u);
    EXPECT_EQ(runs.rules[0], rule);

    // With Alt held too, Ctrl+F5 is not the combination pressed.
    key(desktop.display, XK_Alt_L, true);
    key(desktop.display, XK_Control_L, true);
    key(desktop.display, XK_F5, true);
    std::this_thread::sleep_for(200ms);  // a fire would need only one 16 ms pass
    key(desktop.display, XK_F5, false);
    key(desktop.display, XK_Control_L, false);
    key(desktop.display, XK_Alt_L, false);
    XSync(desktop.display, False);
    EXPECT_EQ(runs.count(), 1u);

    // Stopping the listener gives the keys back.
    listener->threads.clear();
    EXPECT_TRUE(test_client_can_grab(desktop.display, XK_F5, ControlMask));
}

// The keyboard's state as the server holds it: a held combination reads as down, Meta with
// only the right Super key held, and nothing once it is let go.
TEST(X11Hotkeys, AHeldCombinationReadsAsDown) {
    testing::X11Desktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    Result<std::unique_ptr<KeySource>> source = open_x11_key_source(desktop.server.name());
    ASSERT_TRUE(source) << source.error().message;
    ASSERT_NE(XKeysymToKeycode(desktop.display, XK_Super_R), 0) << "the server's keymap";

    key(desktop.display, XK_Super_R, true);
    key(desktop.display, XK_Control_L, true);
    key(desktop.display, XK_k, true);
    XSync(desktop.display, False);
    ASSERT_TRUE((*source)->refresh());
    EXPECT_TRUE((*source)->key_down(XK_k));
    EXPECT_TRUE((*source)->modifier_down(HotkeyModifier::meta));
    EXPECT_TRUE((*source)->modifier_down(HotkeyModifier::ctrl));
    EXPECT_FALSE((*source)->modifier_down(HotkeyModifier::shift));
    EXPECT_FALSE((*source)->key_down(XK_j));

    key(desktop.display, XK_k, false);
    key(desktop.display, XK_Control_L, false);
    key(desktop.display, XK_Super_R, false);
    XSync(desktop.display, False);
    ASSERT_TRUE((*source)->refresh());
    EXPECT_FALSE((*source)->key_down(XK_k));
    EXPECT_FALSE((*source)->modifier_down(HotkeyModifier::meta));
    EXPECT_FALSE((*source)->modifier_down(HotkeyModifier::ctrl));
}

TEST(X11Hotkeys, NoXServerIsAnError) {
    auto listener = x11_hotkey_listener(":4097", [](const Uuid&) {}, [](const std::string&) {})(
        std::make_shared<HotkeyBindings>());
    ASSERT_FALSE(listener);
    EXPECT_EQ(listener.error(), "global hotkeys are not available: no X server answers at :4097");
}

}  // namespace
}  // namespace tandra
