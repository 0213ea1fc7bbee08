#include "output/x264/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/broken_pipe.h"

extern char** environ;

namespace tandra {
namespace {

// glibc 2.36's <sys/pidfd.h> declares these without extern "C"; the system calls are used
// directly instead.
int open_pidfd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }
int send_pidfd_signal(int pidfd, int sig) {
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0));
}

struct Pipe {
    OwnedFd read;
    OwnedFd write;
};

Result<Pipe> make_pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return fail(std::strerror(errno));
    }
    return Pipe{OwnedFd(ends[0]), OwnedFd(ends[1])};
}

}  // namespace

void OwnedFd::reset() {
    if (fd_ >= 0) {
        ::close(std::exchange(fd_, -1));
    }
}

Result<ChildProcess> spawn_with_pipes(const std::string& path,
                                      const std::vector<std::string>& args) {
    ignore_broken_pipe_signal();
    Pipe in = TRY(make_pipe());
    Pipe out = TRY(make_pipe());
    Pipe err = TRY(make_pipe());

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.read.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out.write.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write.get(), STDERR_FILENO);
    // Whatever another part of the process opened without close-on-exec stays out too.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // The child starts with default signal handling, SIGPIPE included.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return fail(std::strerror(spawned));
    }
    ChildProcess child;
    child.pid = pid;
    child.pidfd = OwnedFd(open_pidfd(pid));
    if (!child.pidfd) {
        // Not reaped yet, so the id is still this child's.
        const std::string why = std::strerror(errno);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return fail(why);
    }
    child.stdin_write = std::move(in.write);
    child.stdout_read = std::move(out.read);
    child.stderr_read = std::move(err.read);
    return child;
}

void terminate_child(const ChildProcess& child) {
    // Through the pidfd, so after the child was reaped this is a harmless ESRCH and never a
    // signal to whichever process got the id next.
    kill_through_pidfd(child.pidfd);
}

Result<OwnedFd> duplicate_pidfd(const ChildProcess& child) {
    if (!child.pidfd) {
        return fail("the process has no pidfd");
    }
    const int fd = ::fcntl(child.pidfd.get(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        return fail(std::strerror(errno));
    }
    return OwnedFd(fd);
}

void kill_through_pidfd(const OwnedFd& pidfd) {
    if (pidfd) {
        send_pidfd_signal(pidfd.get(), SIGKILL);
    }
}

bool child_has_exited(const ChildProcess& child) {
    if (child.exit_code || !child.pidfd) {
        return true;
    }
    pollfd p{child.pidfd.get(), POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
}

std::optional<int> wait_child(ChildProcess& child) {
    if (child.exit_code || child.pid <= 0) {
        return child.exit_code;
    }
    int status = 0;
    pid_t r = -1;
    do {
        r = ::waitpid(child.pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    if (r != child.pid) {
        return std::nullopt;
    }
    child.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return child.exit_code;
}

}  // namespace tandra
