#include "sysmon/memory_log.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/thread.h"

namespace tandra::sysmon {

namespace {

struct MemoryLogState {
    std::mutex control;  // one start or stop at a time; the thread never takes it
    std::mutex lock;
    std::condition_variable wake;
    bool stop = false;
    std::thread thread;
};

// Never destroyed: a host that exits without closing the core still stops the log through the
// core's exit handling, after static objects may be gone.
MemoryLogState& log_state() {
    static MemoryLogState* const state = new MemoryLogState;
    return *state;
}

std::string size_text(uint64_t bytes) {
    const double megabytes = static_cast<double>(bytes) / 1048576.0;
    char text[64];
    if (megabytes >= 1024) {
        std::snprintf(text, sizeof text, "%.1f GB", megabytes / 1024);
    } else {
        std::snprintf(text, sizeof text, "%.1f MB", megabytes);
    }
    return text;
}

void write_to_standard_error(std::string_view line) {
    // One write for the whole line, so that other threads' lines can't cut into it.
    while (!line.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        line.remove_prefix(static_cast<size_t>(written));
    }
}

void run_memory_log(MemoryLogSetup setup) {
    MemoryLogState& state = log_state();
    while (true) {
        {
            std::unique_lock guard(state.lock);
            if (state.wake.wait_for(guard, setup.period, [&] { return state.stop; })) {
                return;
            }
        }
        const std::vector<uint32_t> tree = setup.tree ? setup.tree() : std::vector<uint32_t>{};
        std::set<uint32_t> browser;
        if (setup.browser) {
            for (const auto& [pid, role] : setup.browser()) {
                browser.insert(pid);
            }
        }
        const WorkingSetTable sets = setup.working_sets(tree);
        setup.write_line("[mem-procs] " + memory_line(tree, setup.own_pid, browser, sets) + "\n");
    }
}

}  // namespace

std::string format_memory_group(const MemoryGroup& group, bool show_count) {
    std::string text;
    if (show_count && group.count != 1) {
        text = std::to_string(group.count) + " processes ";
    }
    return text + size_text(group.working_set);
}

std::string memory_line(std::span<const uint32_t> tree, uint32_t own_pid,
                        const std::set<uint32_t>& browser, const WorkingSetTable& working_sets) {
    MemoryGroup main;
    MemoryGroup web;
    MemoryGroup plugin_host;
    for (const uint32_t pid : tree) {
        const auto found = working_sets.find(pid);
        if (found == working_sets.end()) {
            continue;
        }
        MemoryGroup& group = pid == own_pid ? main : browser.contains(pid) ? web : plugin_host;
        ++group.count;
        group.working_set += found->second;
    }
    std::string line = "processes: main " + format_memory_group(main, false);
    if (web.count != 0) {
        line += ", web " + format_memory_group(web, true);
    }
    if (plugin_host.count != 0) {
        line += ", plugin host " + format_memory_group(plugin_host, false);
    }
    line += ", total " +
            size_text(main.working_set + web.working_set + plugin_host.working_set);
    return line;
}

bool start_memory_log(MemoryLogSetup setup) {
    if (std::getenv("TANDRA_NO_PROC_LOG") != nullptr) {
        return false;
    }
    MemoryLogState& state = log_state();
    std::lock_guard control(state.control);
    std::lock_guard guard(state.lock);
    if (state.thread.joinable()) {
        return false;
    }
    if (!setup.working_sets) {
        setup.working_sets = [](std::span<const uint32_t> pids) {
            return working_sets_by_pid("/proc", pids);
        };
    }
    if (!setup.write_line) {
        setup.write_line = write_to_standard_error;
    }
    state.stop = false;
    try {
        // Named from inside too, which gives the thread its signal stack for the crash handler.
        state.thread = std::thread([setup = std::move(setup)]() mutable {
            set_current_thread_name("tandra-mem-log");
            run_memory_log(std::move(setup));
        });
        // Named before start returns, so the thread is never seen under its starter's name.
        ::pthread_setname_np(state.thread.native_handle(), "tandra-mem-log");
    } catch (const std::system_error&) {
        // Without a thread the log is simply absent.
        return false;
    }
    return true;
}

void stop_memory_log() {
    MemoryLogState& state = log_state();
    std::lock_guard control(state.control);
    std::thread running;
    {
        std::lock_guard guard(state.lock);
        if (!state.thread.joinable()) {
            return;
        }
        state.stop = true;
        running = std::move(state.thread);
    }
    state.wake.notify_all();
    running.join();
}

bool memory_log_running() {
    MemoryLogState& state = log_state();
    std::lock_guard guard(state.lock);
    return state.thread.joinable();
}

bool start_studio_memory_log() {
    const uint32_t own = static_cast<uint32_t>(::getpid());
    MemoryLogSetup setup;
    setup.tree = [own] { return studio_process_tree("/proc", own); };
    setup.browser = [] { return std::vector<std::pair<uint32_t, std::string>>{}; };
    setup.own_pid = own;
    return start_memory_log(std::move(setup));
}

}  // namespace tandra::sysmon
