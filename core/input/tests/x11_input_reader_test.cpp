// The X11 reader against an Xvfb the test starts itself: keys and buttons pressed through XTest
// reach the hub as the overlays number them, and without a display the hub says why it sees
// nothing. The hub's clock stands still, so a wheel notch or a movement never ages out while
// the test looks.

#include "input/x11_input_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "json/write.h"
#include "testing/poll_until.h"
#include "testing/xvfb_server.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include "testing/x11_desktop.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace tandra::input {
namespace {

using namespace std::chrono_literals;

constexpr uint16_t key_a = 48, key_up = 107, key_keypad_enter = 129;

std::string text_of(const json::Value& value) {
    return json::to_compact_text(value);
}

std::string member(const json::Value& report, std::string_view name) {
    const json::Value* found = report.find(name);
    return found ? text_of(*found) : "(missing)";
}

// The test's Xvfb and a hub whose reader reads it.
struct Desktop : testing::X11Desktop {
    std::chrono::steady_clock::time_point frozen = std::chrono::steady_clock::now();
    InputHub hub{x11_input_source(server.name()), [this] { return frozen; }};

    ~Desktop() {
        hub.set_interest({1, 0}, {});  // the reader ends before its server
    }
    void key(KeySym symbol, bool down) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), down, 0);
        XFlush(display);
    }
    void button(unsigned x_button, bool down) {
        XTestFakeButtonEvent(display, x_button, down, 0);
        XFlush(display);
    }
    // Watches and waits until the reader's status says it reads the X server.
    bool watch(InputInterest interest) {
        hub.set_interest({1, 0}, std::move(interest));
        return poll_until([&] {
            return text_of(hub.status_report()).find(R"("keyboard":"ok")") != std::string::npos;
        });
    }
};

TEST(X11InputReader, KeysPressedOnTheServerAreHeldInTheHubByTheirOverlayCodes) {
    Desktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    ASSERT_TRUE(desktop.watch({{key_a, key_up, key_keypad_enter}, false, false}))
        << text_of(desktop.hub.status_report());
    EXPECT_NE(text_of(desktop.hub.status_report()).find(R"("via":"XInput 2, evdev")"),
              std::string::npos);

    const struct {
        KeySym symbol;
        uint16_t key;
    } cases[] = {{XK_a, key_a}, {XK_Up, key_up}, {XK_KP_Enter, key_keypad_enter}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        desktop.key(c.symbol, true);
        EXPECT_TRUE(poll_until([&] { return desktop.hub.snapshot().keys.contains(c.key); }));
        desktop.key(c.symbol, false);
        EXPECT_TRUE(poll_until([&] { return desktop.hub.snapshot().keys.empty(); }));
    }

    // A key no overlay shows is never held.
    desktop.key(XK_b, true);
    desktop.key(XK_a, true);
    ASSERT_TRUE(poll_until([&] { return desktop.hub.snapshot().keys.contains(key_a); }));
    EXPECT_EQ(desktop.hub.snapshot().keys, (std::set<uint16_t>{key_a}));
    desktop.key(XK_a, false);
    desktop.key(XK_b, false);
}

TEST(X11InputReader, ButtonsAndTheWheelReachTheHubInItsNumbering) {
    Desktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    ASSERT_TRUE(desktop.watch({{}, true, false})) << text_of(desktop.hub.status_report());

    // X numbers the middle button 2 and the right one 3; the hub the other way round.
    const struct {
        unsigned x_button;
        uint8_t bits;
    } cases[] = {{1, 0b001}, {2, 0b100}, {3, 0b010}, {8, 0b01000}, {9, 0b10000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x_button);
        desktop.button(c.x_button, true);
        EXPECT_TRUE(poll_until([&] { return desktop.hub.snapshot().buttons == c.bits; }));
        desktop.button(c.x_button, false);
        EXPECT_TRUE(poll_until([&] { return desktop.hub.snapshot().buttons == 0; }));
    }

    // X's button 4 is a notch away from the user, which the hub counts negative.
    desktop.button(4, true);
    desktop.button(4, false);
    EXPECT_TRUE(poll_until([&] { return desktop.hub.snapshot().wheel == -1; }));
    desktop.button(5, true);
    desktop.button(5, false);
    EXPECT_TRUE(poll_until([&] { return desktop.hub.snapshot().wheel == 1; }));
    EXPECT_EQ(desktop.hub.snapshot().buttons, 0) << "wheel notches are no held buttons";
}

TEST(X11InputReader, PointerMovesShowTheirDirection) {
    Desktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    ASSERT_TRUE(desktop.watch({{}, true, false})) << text_of(desktop.hub.status_report());
    // A mouse reports how far it went; two moves of 30 to the right sum to 60.
    XTestFakeRelativeMotionEvent(desktop.display, 30, 0, 0);
    XTestFakeRelativeMotionEvent(desktop.display, 30, 0, 0);
    XFlush(desktop.display);
    ASSERT_TRUE(poll_until([&] {
        const auto direction = desktop.hub.snapshot().last_direction;
        return direction && direction->first >= 60;
    }));
    EXPECT_EQ(desktop.hub.snapshot().last_direction, (std::pair{60.0f, 0.0f}));
    const auto motion = desktop.hub.snapshot().motion;
    EXPECT_NEAR(motion.first, 20.0f, 1e-4) << "a third of the sum";
    EXPECT_EQ(motion.second, 0);
}

TEST(X11InputReader, WithoutADisplayTheStatusSaysWhy) {
    std::chrono::steady_clock::time_point frozen{};
    InputHub hub{x11_input_source(":65000"), [&] { return frozen; }};
    hub.set_interest({1, 0}, {{key_a}, true, false});
    ASSERT_TRUE(poll_until(
        [&] { return text_of(hub.status_report()).find("Not checked yet") == std::string::npos; }));
    const json::Value report = hub.status_report();
    EXPECT_EQ(member(report, "running"), "true");
    EXPECT_EQ(member(report, "keyboard"), R"("unavailable")");
    EXPECT_EQ(
        member(report, "keyboard_note"),
        R"("Watching the keyboard needs an X display, which isn't available on this system.")");
    EXPECT_EQ(member(report, "mouse"), R"("unavailable")");
    EXPECT_EQ(member(report, "mouse_note"),
              R"("Watching the mouse needs an X display, which isn't available on this system.")");
    EXPECT_EQ(member(report, "via"), R"("evdev")");
    hub.set_interest({1, 0}, {});
    EXPECT_EQ(member(hub.status_report(), "running"), "false");
}

TEST(X11InputReader, AServerThatGoesAwayIsReportedAndTheProcessLivesOn) {
    auto server = std::make_unique<testing::XvfbServer>();
    ASSERT_FALSE(server->name().empty()) << server->missing();
    std::chrono::steady_clock::time_point frozen{};
    InputHub hub{x11_input_source(server->name()), [&] { return frozen; }};
    hub.set_interest({1, 0}, {{key_a}, true, false});
    ASSERT_TRUE(poll_until([&] { return member(hub.status_report(), "keyboard") == R"("ok")"; }));
    server.reset();  // Xlib would end the whole process on the broken connection
    ASSERT_TRUE(
        poll_until([&] { return member(hub.status_report(), "keyboard") == R"("unavailable")"; }));
    EXPECT_EQ(member(hub.status_report(), "keyboard_note"),
              R"("Studio lost its connection to the X server.")");
    hub.set_interest({1, 0}, {});
    EXPECT_EQ(member(hub.status_report(), "running"), "false");
}

}  // namespace
}  // namespace tandra::input
