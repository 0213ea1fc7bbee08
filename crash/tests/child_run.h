#pragma once
// Runs the crash child program the way the studio would be run, and gathers what its crash
// left: its end, its crash helper's end, the report and the stacks file.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace tandra::crashtest {

// Far beyond anything but a hang: the helper ends a stuck studio after 9.5 s.
inline constexpr int kHangBoundMs = 60000;

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline int pidfdOpen(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

// True when the process ended within the bound.
inline bool waitEnded(pid_t pid, int ms) {
    const int fd = pidfdOpen(pid);
    if (fd < 0) {
        return errno == ESRCH;
    }
    pollfd poll{fd, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&poll, 1, ms);
    } while (ready < 0 && errno == EINTR);
    ::close(fd);
    return ready == 1;
}

// A folder of its own per run, removed at the end.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tandra-crash-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

struct ChildRun {
    pid_t pid = 0;
    int out = -1;  // the child's standard output
    std::string pending;
    pid_t helperPid = 0;

    // The next line of the child's output, empty after the bound or its end.
    std::string line() {
        for (;;) {
            const auto newline = pending.find('\n');
            if (newline != std::string::npos) {
                std::string text = pending.substr(0, newline);
                pending.erase(0, newline + 1);
                return text;
            }
            pollfd poll{out, POLLIN, 0};
            if (::poll(&poll, 1, kHangBoundMs) <= 0) {
                return {};
            }
            char buffer[4096];
            const ssize_t n = ::read(out, buffer, sizeof buffer);
            if (n <= 0) {
                return {};
            }
            pending.append(buffer, static_cast<std::size_t>(n));
        }
    }
};

// Starts the child with the crash library at `library`; its report and stacks go into `folder`.
inline ChildRun startChild(const std::string& library, const std::string& mode,
                           const std::filesystem::path& folder,
                           const std::vector<std::string>& extra = {},
                           const std::vector<std::string>& environment = {}) {
    // Orphaned helpers and restarted children come to this process, which reaps them.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    std::vector<std::string> arguments = {TANDRA_CRASH_CHILD, library, mode,
                                          (folder / "session.crash").string(),
                                          (folder / "session.stacks.txt").string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    int ends[2];
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    ChildRun run;
    EXPECT_EQ(::posix_spawn(&run.pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    run.out = ends[0];
    const std::string helper = run.line();
    EXPECT_EQ(helper.rfind("helper ", 0), 0u) << helper;
    if (helper.size() > 7) {
        run.helperPid = static_cast<pid_t>(std::atol(helper.c_str() + 7));
    }
    return run;
}

struct Ended {
    int status = -1;        // the child's wait status
    int helperStatus = -1;  // the helper's, once it was reaped here
};

// Waits for the child's end, then its helper's.
inline Ended finish(ChildRun& run) {
    Ended ended;
    EXPECT_TRUE(waitEnded(run.pid, kHangBoundMs)) << "the child didn't end";
    ::waitpid(run.pid, &ended.status, 0);
    if (run.helperPid > 0) {
        EXPECT_TRUE(waitEnded(run.helperPid, kHangBoundMs)) << "the helper didn't end";
        ::waitpid(run.helperPid, &ended.helperStatus, 0);
    }
    ::close(run.out);
    return ended;
}

}  // namespace tandra::crashtest
