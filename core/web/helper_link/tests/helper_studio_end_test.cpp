// A helper ends with the studio that started it, however the studio ends and whatever the helper
// is doing: a stand-in studio holding a helper is killed, and the helper and the browser
// processes it started go too.

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "helper_fixture.h"

extern char** environ;

namespace tandra::web::testing {
namespace {

// A process's state letter and process group from /proc; none once it is gone.
struct ProcessFacts {
    char state = '?';
    long group = -1;
};

std::optional<ProcessFacts> facts_of(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return std::nullopt;
    }
    const size_t name_end = line.rfind(')');
    if (name_end == std::string::npos) {
        return std::nullopt;
    }
    ProcessFacts facts;
    long parent = 0;
    if (std::sscanf(line.c_str() + name_end + 1, " %c %ld %ld", &facts.state, &parent, &facts.group) != 3) {
        return std::nullopt;
    }
    return facts;
}

bool running(long pid) {
    const auto facts = facts_of(pid);
    return facts && facts->state != 'Z' && facts->state != 'X';
}

// The processes of `group` that still run (zombies nobody has reaped yet don't count).
std::vector<long> running_in_group(long group) {
    std::vector<long> found;
    DIR* folder = ::opendir("/proc");
    if (folder == nullptr) {
        return found;
    }
    while (const dirent* entry = ::readdir(folder)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') {
            continue;
        }
        const auto facts = facts_of(pid);
        if (facts && facts->group == group && facts->state != 'Z' && facts->state != 'X') {
            found.push_back(pid);
        }
    }
    ::closedir(folder);
    return found;
}

template <typename Done>
bool wait_for(Done done) {
    const auto limit = std::chrono::steady_clock::now() + hang_bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= limit) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

struct Held {
    long helper = -1;
    long keeper = -1;
};

// The stand-in studio's "helper <pid> keeper <pid>" line, read up to the hang bound.
std::optional<Held> helper_line(int output) {
    std::string got;
    const auto limit = std::chrono::steady_clock::now() + hang_bound;
    while (got.find('\n') == std::string::npos && std::chrono::steady_clock::now() < limit) {
        pollfd wait{output, POLLIN, 0};
        if (::poll(&wait, 1, 100) <= 0) {
            continue;
        }
        char buffer[256];
        const ssize_t read = ::read(output, buffer, sizeof(buffer));
        if (read <= 0) {
            break;
        }
        got.append(buffer, static_cast<size_t>(read));
    }
    if (!got.starts_with("helper ") || got.find('\n') == std::string::npos) {
        return std::nullopt;
    }
    Held held;
    if (std::sscanf(got.c_str(), "helper %ld keeper %ld", &held.helper, &held.keeper) != 2) {
        return std::nullopt;
    }
    return held;
}

TEST(HelperStudioEnd, AHelperAndItsBrowserProcessesEndWhenTheStudioIsKilled) {
    // "thread": started from a thread of the studio that ended long before the studio did.
    for (const std::string how : {"main", "thread"}) {
        SCOPED_TRACE(how);
        int output[2];
        ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        std::string holder = TANDRA_WEB_HELPER_HOLDER_PROGRAM;
        std::string helper = TANDRA_WEB_HELPER_TEST_PROGRAM;
        std::string mode = how;
        char* argv[] = {holder.data(), helper.data(), mode.data(), nullptr};
        pid_t studio = -1;
        ASSERT_EQ(::posix_spawn(&studio, holder.c_str(), &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        const std::optional<Held> held = helper_line(output[0]);
        ::close(output[0]);
        if (!held) {
            ::kill(studio, SIGKILL);
            ::waitpid(studio, nullptr, 0);
            FAIL() << "the stand-in studio never said its helper";
        }
        // Whatever happens below, nothing of this case outlives it.
        const std::unique_ptr<const Held, void (*)(const Held*)> cleanup(&*held, [](const Held* h) {
            for (const long left : running_in_group(h->helper)) {
                ::kill(static_cast<pid_t>(left), SIGKILL);
            }
            ::kill(static_cast<pid_t>(h->keeper), SIGKILL);
        });
        // The helper has loaded its page (with "thread", after the thread that started it had
        // ended) and still runs.
        EXPECT_TRUE(running(held->helper));
        // The keeper holds the helper's input open: the studio's end alone has to end it.
        ASSERT_EQ(::kill(studio, SIGKILL), 0);
        ASSERT_EQ(::waitpid(studio, nullptr, 0), studio);
        EXPECT_TRUE(wait_for([&] { return !running(held->helper); })) << "the helper outlived its studio";
        EXPECT_TRUE(wait_for([&] { return running_in_group(held->helper).empty(); }))
            << "browser processes outlived the helper";
    }
}

// The helper's status when started by this process with TANDRA_WEB_PARENT naming `studio` and
// no arguments (with which, past its first check, it ends with 2 at once).
std::optional<int> status_naming(pid_t studio) {
    std::vector<std::string> environment{"QT_QPA_PLATFORM=offscreen", "TANDRA_WEB_PARENT=" + std::to_string(studio)};
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string helper = TANDRA_WEB_HELPER_TEST_PROGRAM;
    char* argv[] = {helper.data(), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, helper.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
        return std::nullopt;
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return std::nullopt;
    }
    return WEXITSTATUS(status);
}

// A helper whose studio ended before it got going ends at once; one started through another
// program of a studio that still runs goes on.
TEST(HelperStudioEnd, AHelperWhoseStudioHasAlreadyEndedEndsAtOnce) {
    pid_t ended = -1;
    char truth[] = "/bin/true";
    char* argv[] = {truth, nullptr};
    ASSERT_EQ(::posix_spawn(&ended, truth, nullptr, nullptr, argv, environ), 0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    EXPECT_EQ(status_naming(ended), 1);
    EXPECT_EQ(status_naming(::getppid()), 2);
    EXPECT_EQ(status_naming(::getpid()), 2);
}

}  // namespace
}  // namespace tandra::web::testing
