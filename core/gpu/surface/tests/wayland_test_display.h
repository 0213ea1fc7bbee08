#pragma once
// The Wayland desktop of a test program that presents into Wayland surfaces: one headless weston,
// started before the first test (before any GPU instance, whose EGL platform is chosen from the
// environment when it is made), with WAYLAND_DISPLAY naming it, DISPLAY unset and
// EGL_PLATFORM=wayland (without it, EGL stays as the window environment leaves it). A missing
// weston fails every test that needs it; none skips.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "gpu/surface/tests/weston_server.h"

namespace tandra::testing {

class WaylandTestDisplay : public ::testing::Environment {
  public:
    void SetUp() override {
        unsetenv("DISPLAY");
        server_ = std::make_unique<WestonServer>();
        if (server_->display()) {
            setenv("WAYLAND_DISPLAY", server_->socket().c_str(), 1);
            setenv("EGL_PLATFORM", "wayland", 1);
        }
    }
    void TearDown() override { server_.reset(); }

    // Null before SetUp; its display() is null when weston did not start.
    static const WestonServer* server() { return server_.get(); }

  private:
    static inline std::unique_ptr<WestonServer> server_;
};

}  // namespace tandra::testing
