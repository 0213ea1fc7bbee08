#pragma once
// A display for the tests that present into real windows: an Xvfb with DISPLAY naming it and
// EGL_PLATFORM=x11 while it lives (a GPU instance chooses its EGL platform from the environment
// when it is made, so the display comes first), for one test or, as an environment, for the
// whole test program; windows on it, and their pixels as the X server holds them. A missing Xvfb
// fails every test that needs it; none skips.
//
// Include last: Xlib's macros (None, Bool, Status) would break headers after it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "testing/poll_until.h"
#include "testing/xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tandra::testing {

// The display for as long as the object lives: DISPLAY and EGL_PLATFORM are unset with it.
class X11PresentDisplay {
  public:
    X11PresentDisplay() {
        // The GPU library's threads may use the connection the window was made on.
        XInitThreads();
        if (server_.name().empty()) {
            return;
        }
        display_ = XOpenDisplay(server_.name().c_str());
        if (display_) {
            setenv("DISPLAY", server_.name().c_str(), 1);
            setenv("EGL_PLATFORM", "x11", 1);
        }
    }
    ~X11PresentDisplay() {
        if (display_) {
            unsetenv("EGL_PLATFORM");
            unsetenv("DISPLAY");
            XCloseDisplay(display_);
        }
    }
    X11PresentDisplay(const X11PresentDisplay&) = delete;
    X11PresentDisplay& operator=(const X11PresentDisplay&) = delete;

    // Null when Xvfb did not start or took no connection.
    Display* display() const { return display_; }
    const std::string& name() const { return server_.name(); }

    static std::string missing() {
        return "Xvfb did not start or took no connection (is the xvfb package installed?)";
    }

  private:
    XvfbServer server_;
    Display* display_ = nullptr;
};

// The one display of a test program, started before its first test and ended after its last.
class X11TestDisplay : public ::testing::Environment {
  public:
    void SetUp() override {
        present_ = std::make_unique<X11PresentDisplay>();
        display_ = present_->display();
    }
    void TearDown() override {
        display_ = nullptr;
        present_.reset();
    }

    // Null when Xvfb did not start or took no connection.
    static Display* display() { return display_; }
    static std::string missing() { return X11PresentDisplay::missing(); }

  private:
    std::unique_ptr<X11PresentDisplay> present_;
    static inline Display* display_ = nullptr;
};

// A mapped top-level window of width x height on the test display, destroyed with the object.
class X11TestWindow {
  public:
    X11TestWindow(Display* display, uint32_t width, uint32_t height) : display_(display) {
        window_ =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0, 0);
        XMapWindow(display, window_);
        XSync(display, False);
    }
    ~X11TestWindow() {
        XDestroyWindow(display_, window_);
        XSync(display_, False);
    }
    X11TestWindow(const X11TestWindow&) = delete;
    X11TestWindow& operator=(const X11TestWindow&) = delete;

    uint64_t id() const { return window_; }
    void resize(uint32_t width, uint32_t height) {
        XResizeWindow(display_, window_, width, height);
        XSync(display_, False);
    }

    // The pixel at (x, y) as 0xRRGGBB, read from the server.
    uint32_t pixel(int x, int y) const {
        XSync(display_, False);
        XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) {
            return 0xFFFFFFFFu;
        }
        const unsigned long value = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return static_cast<uint32_t>(value & 0xFFFFFFu);
    }

    // The pixel at (x, y) once it shows `want`, or what it shows once only a hang would keep
    // it from coming. A frame presented through the GPU library reaches the server on the
    // library's own connection, so it can land after this connection's next request: wait for
    // it before comparing.
    uint32_t pixel_once(int x, int y, uint32_t want) const {
        uint32_t seen = 0;
        poll_until([&] {
            seen = pixel(x, y);
            return seen == want;
        });
        return seen;
    }

  private:
    Display* display_;
    Window window_ = 0;
};

}  // namespace tandra::testing
