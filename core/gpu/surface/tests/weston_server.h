#pragma once
// A headless weston for tests that need a real Wayland compositor, on a socket named after the
// test process, with a client connection to it; ended with the object. It touches no environment
// variable but XDG_RUNTIME_DIR (made when missing: the socket goes there). A test that needs it
// fails, never skips, when it did not start.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <wayland-client.h>

#include "testing/poll_until.h"

namespace tandra::testing {

class WestonServer {
  public:
    WestonServer() {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime) {
            const std::string folder = "/tmp/tandra-runtime-" + std::to_string(getuid());
            mkdir(folder.c_str(), 0700);
            setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        }
        static int started = 0;
        socket_ = "tandra-test-" + std::to_string(getpid()) + "-" + std::to_string(++started);
        pid_ = fork();
        if (pid_ == 0) {
            // Its log would bury the test's own output.
            if (FILE* quiet = std::freopen("/dev/null", "w", stderr)) {
                (void)quiet;
            }
            dup2(STDERR_FILENO, STDOUT_FILENO);
            const std::string socket = "--socket=" + socket_;
            execlp("weston", "weston", "--backend=headless-backend.so", "--use-pixman",
                   "--no-config", "--idle-time=0", "--width=640", "--height=480", socket.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid_ < 0) {
            return;
        }
        // weston says nothing when it takes clients; its socket answering is the sign. One that
        // ended (no weston, no headless back end) stops the wait at once.
        const auto give_up = std::chrono::steady_clock::now() + hang_limit;
        while (!display_ && std::chrono::steady_clock::now() < give_up) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            display_ = wl_display_connect(socket_.c_str());
            if (!display_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        if (!display_) {
            return;
        }
        wl_registry* registry = wl_display_get_registry(display_);
        static const wl_registry_listener listener = {
            [](void* data, wl_registry* registry, uint32_t name, const char* interface,
               uint32_t version) {
                if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
                    *static_cast<wl_compositor**>(data) =
                        static_cast<wl_compositor*>(wl_registry_bind(
                            registry, name, &wl_compositor_interface, std::min(version, 4u)));
                }
            },
            [](void*, wl_registry*, uint32_t) {},
        };
        wl_registry_add_listener(registry, &listener, &compositor_);
        wl_display_roundtrip(display_);
        wl_registry_destroy(registry);
    }
    ~WestonServer() {
        if (compositor_) {
            wl_compositor_destroy(compositor_);
        }
        if (display_) {
            wl_display_disconnect(display_);
        }
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    WestonServer(const WestonServer&) = delete;
    WestonServer& operator=(const WestonServer&) = delete;

    // Null when weston did not start, took no connection or offers no compositor.
    wl_display* display() const { return compositor_ ? display_ : nullptr; }
    wl_compositor* compositor() const { return compositor_; }
    const std::string& socket() const { return socket_; }

    static std::string missing() {
        return "weston did not start headless or took no connection (is the weston package "
               "installed?)";
    }

  private:
    pid_t pid_ = -1;
    std::string socket_;
    wl_display* display_ = nullptr;
    wl_compositor* compositor_ = nullptr;
};

// A surface on a compositor's connection, destroyed with the object. It has no shell role:
// nothing shows it on an output, but it takes buffers and their commits like any other.
class WaylandTestSurface {
  public:
    explicit WaylandTestSurface(const WestonServer& server)
        : display_(server.display()),
          surface_(server.display() ? wl_compositor_create_surface(server.compositor()) : nullptr) {
        if (surface_) {
            wl_display_roundtrip(display_);
        }
    }
    ~WaylandTestSurface() {
        if (surface_) {
            wl_surface_destroy(surface_);
            wl_display_flush(display_);
        }
    }
    WaylandTestSurface(const WaylandTestSurface&) = delete;
    WaylandTestSurface& operator=(const WaylandTestSurface&) = delete;

    wl_surface* get() const { return surface_; }

  private:
    wl_display* display_;
    wl_surface* surface_;
};

}  // namespace tandra::testing
