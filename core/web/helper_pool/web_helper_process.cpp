#include "web/helper_pool/web_helper_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "base/broken_pipe.h"

#ifndef P_PIDFD
#define P_PIDFD 3
#endif

namespace tandra::web {
namespace {

// glibc 2.36's <sys/pidfd.h> declares its calls without extern "C": the system call itself.
int send_pidfd_signal(int pidfd, int sig) {
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0));
}

// Reaps the process when it has ended (or, with `wait`, once it ends); true when it has.
bool reap(int pidfd, bool wait) {
    siginfo_t info{};
    for (;;) {
        const int options = WEXITED | (wait ? 0 : WNOHANG);
        if (::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidfd), &info, options) == 0) {
            return wait || info.si_pid != 0;
        }
        if (errno != EINTR) {
            return true;  // ECHILD: reaped already, or never ours to wait for
        }
    }
}

bool write_whole(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t wrote = ::write(fd, text.data(), text.size());
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<size_t>(wrote));
    }
    return true;
}

}  // namespace

OwnedHandle& OwnedHandle::operator=(OwnedHandle&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void OwnedHandle::close() {
    if (fd_ >= 0) {
        ::close(std::exchange(fd_, -1));
    }
}

WebHelperProcess& WebHelperProcess::operator=(WebHelperProcess&& other) noexcept {
    if (this != &other) {
        release_web_helper_process(*this);
        child = std::move(other.child);
        commands = std::move(other.commands);
        shared_lists = std::move(other.shared_lists);
        shared_value = std::move(other.shared_value);
        shared_text = std::move(other.shared_text);
        list = std::move(other.list);
    }
    return *this;
}

WebHelperProcess::~WebHelperProcess() {
    release_web_helper_process(*this);
}

void quit_web_helper(WebHelperProcess& helper) {
    if (helper.commands) {
        OwnedHandle commands = std::move(*helper.commands);
        helper.commands.reset();
        if (commands) {
            ignore_broken_pipe_signal();  // a helper gone already fails the write, nothing more
            (void)write_whole(commands.get(), "quit\n");
        }
    }
    const int process = helper.child.process.get();
    if (process < 0) {
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + helper_quit_wait;
    for (;;) {
        if (reap(process, false)) {
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            break;
        }
        pollfd ended{process, POLLIN, 0};
        (void)::poll(&ended, 1, static_cast<int>(helper_quit_poll.count()));
    }
    (void)send_pidfd_signal(process, SIGKILL);
    if (helper.child.input) {
        helper.child.input->close();
    }
    (void)reap(process, true);
}

void release_web_helper_process(WebHelperProcess& helper) {
    quit_web_helper(helper);
    helper.child.process.close();
    for (std::optional<OwnedHandle>* pipe : {&helper.child.input, &helper.child.output, &helper.child.error}) {
        if (*pipe) {
            (*pipe)->close();
            pipe->reset();
        }
    }
    if (helper.commands) {
        helper.commands->close();
        helper.commands.reset();
    }
    helper.shared_lists.reset();
    helper.shared_value.reset();
    helper.shared_text.reset();
    std::vector<std::string>().swap(helper.list);
}

}  // namespace tandra::web
