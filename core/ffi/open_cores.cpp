#include "ffi/open_cores.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/listed_threads.h"
#include "clock/renderer/renderer_handle.h"
#include "control/window_requests.h"
#include "diagnostics/log_lines/diagnostic_line.h"
#include "ffi/core_handle.h"
#include "ffi/plugin/plugin_glue.h"
#include "live/core_outputs.h"
#include "live/live_control.h"
#include "live/recording_control.h"
#include "live/replay_control.h"
#include "sysmon/memory_log.h"

namespace tandra {

namespace {

struct OpenHandles {
    std::mutex lock;
    std::vector<const TandraCore*> cores;
    std::vector<const TandraRenderer*> renderers;
    // Set once the exit has closed what was left open: a handle freed after that is gone already.
    bool closed_at_exit = false;
};

// Never destroyed: the exit reads it after the process's static data may be gone.
OpenHandles& open_handles() {
    static OpenHandles* const made = new OpenHandles;
    return *made;
}

bool take(std::vector<const TandraRenderer*>& list, const TandraRenderer* renderer) {
    return std::erase(list, renderer) > 0;
}

void end_renderer(TandraRenderer* renderer) {
    if (renderer->state) {
        (void)live::end_live_for_closing_renderer(*renderer->state);
    }
    forget_remote_renderer(renderer);
    free_renderer_handle(std::unique_ptr<TandraRenderer>(renderer));
}

void close_left_open() {
    std::vector<const TandraCore*> cores;
    std::vector<const TandraRenderer*> renderers;
    {
        OpenHandles& open = open_handles();
        std::lock_guard guard(open.lock);
        cores = open.cores;
        renderers = std::exchange(open.renderers, {});
        open.closed_at_exit = true;
    }
    if (cores.empty() && renderers.empty()) {
        return;
    }
    write_diagnostic_line("[tandra] the process exits with the core open: closing it");
    for (const TandraCore* core : cores) {
        forget_remote_core(core);
        close_core(std::unique_ptr<TandraCore>(const_cast<TandraCore*>(core)));
    }
    for (const TandraRenderer* renderer : renderers) {
        end_renderer(const_cast<TandraRenderer*>(renderer));
    }
    wait_for_core_threads_when_none_open();
}

// Destroyed when its thread ends. The main thread's ends in the process's exit, before the exit
// handlers and the static objects; another thread's end says nothing of the process.
struct ExitWatch {
    ~ExitWatch() {
        if (::gettid() == ::getpid()) {
            close_left_open();
        }
    }
};

void watch_exit() {
    static std::once_flag handler;
    std::call_once(handler, [] { std::atexit(close_left_open); });
    thread_local ExitWatch watch;
    (void)watch;
}

}  // namespace

void note_core_open(TandraCore* core) {
    watch_exit();
    OpenHandles& open = open_handles();
    std::lock_guard guard(open.lock);
    open.cores.push_back(core);
}

void note_renderer_made(TandraRenderer* renderer) {
    watch_exit();
    OpenHandles& open = open_handles();
    std::lock_guard guard(open.lock);
    open.renderers.push_back(renderer);
}

bool core_is_open(const TandraCore* core) {
    OpenHandles& open = open_handles();
    std::lock_guard guard(open.lock);
    return std::ranges::find(open.cores, core) != open.cores.end();
}

bool note_core_closed(const TandraCore* core) {
    OpenHandles& open = open_handles();
    std::lock_guard guard(open.lock);
    return std::erase(open.cores, core) > 0;
}

void close_renderer(TandraRenderer* renderer) {
    if (renderer == nullptr) {
        return;
    }
    {
        OpenHandles& open = open_handles();
        std::lock_guard guard(open.lock);
        // A handle made by the renderer component itself (not through core_renderer_new) was never
        // listed, and is freed like any other until the exit has closed the rest.
        if (!take(open.renderers, renderer) && open.closed_at_exit) {
            return;
        }
    }
    end_renderer(renderer);
}

std::optional<std::string> busy_activity() {
    std::vector<std::shared_ptr<live::LiveControl>> lives;
    std::vector<std::shared_ptr<clock::ClockShared>> clocks;
    {
        OpenHandles& open = open_handles();
        std::lock_guard guard(open.lock);
        for (const TandraCore* core : open.cores) {
            if (core->outputs && core->outputs->live) {
                lives.push_back(core->outputs->live);
            }
        }
        for (const TandraRenderer* renderer : open.renderers) {
            if (renderer->state) {
                clocks.push_back(renderer->state);
            }
        }
    }
    if (std::ranges::any_of(lives, [](const auto& live) { return live::is_live(*live); })) {
        return "live";
    }
    if (std::ranges::any_of(clocks, [](const auto& c) { return live::recording_running(*c); })) {
        return "recording";
    }
    if (std::ranges::any_of(clocks, [](const auto& c) { return live::replay_running(*c); })) {
        return "replay buffer";
    }
    return std::nullopt;
}

void wait_for_core_threads_when_none_open() {
    {
        OpenHandles& open = open_handles();
        std::lock_guard guard(open.lock);
        if (!open.cores.empty()) {
            return;  // another core's threads may rightly run on
        }
    }
    // The memory log reads the process's tables until it is told to end.
    sysmon::stop_memory_log();
    // The plug-in hosts end with the last core; their instances go with them.
    stop_plugin_glue();
    const std::vector<std::string> running =
        wait_for_listed_threads(std::chrono::steady_clock::now() + listed_thread_wait);
    if (running.empty()) {
        return;
    }
    std::string names;
    for (const std::string& name : running) {
        names += (names.empty() ? "" : ", ") + name;
    }
    write_diagnostic_line("[tandra] the core closed with threads still running: " + names);
}

}  // namespace tandra
