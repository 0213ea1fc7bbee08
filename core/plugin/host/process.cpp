#include "plugin/host/process.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <new>

#include <fmt/format.h>

#include "base/thread.h"

extern char** environ;

namespace tandra::plugin::host {
namespace {

// glibc 2.36's <sys/pidfd.h> declares these without extern "C"; the system calls are used
// directly.
int open_pidfd(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}
int send_pidfd_signal(int pidfd, int signal) {
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}

std::string system_text(int error) { return std::strerror(error); }

constexpr int host_descriptor = 3;

// The one thread every host is started on; it lives until the process ends.
class Spawner {
  public:
    // Never destroyed: its thread must outlive every host. A child process made by fork() has
    // none of its parent's threads, so it makes a spawner of its own on first use.
    static Spawner& shared() {
        static const bool registered = [] {
            ::pthread_atfork(nullptr, nullptr, [] {
                new (&creation_) std::mutex();
                instance_ = nullptr;
            });
            return true;
        }();
        (void)registered;
        std::lock_guard lock(creation_);
        if (instance_ == nullptr) {
            instance_ = new Spawner();
        }
        return *instance_;
    }

    template <typename F>
    auto run(F job) -> decltype(job()) {
        std::packaged_task<decltype(job())()> task(std::move(job));
        auto answer = task.get_future();
        {
            std::lock_guard lock(mutex_);
            jobs_.emplace_back([&task] { task(); });
        }
        wake_.notify_one();
        return answer.get();
    }

  private:
    Spawner() {
        std::thread([this] {
            set_current_thread_name("tandra-plugin-spawn");
            while (true) {
                std::function<void()> job;
                {
                    std::unique_lock lock(mutex_);
                    wake_.wait(lock, [this] { return !jobs_.empty(); });
                    job = std::move(jobs_.front());
                    jobs_.pop_front();
                }
                job();
            }
        }).detach();
    }

    static inline std::mutex creation_;
    static inline Spawner* instance_ = nullptr;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
};

void raise_oom_score(pid_t pid);

std::expected<StartedHostProcess, StartError> spawn_now(const std::string& program,
                                                        const std::vector<std::string>& arguments,
                                                        const std::vector<std::string>& environment) {
    auto socket_error = [](int error) {
        return std::unexpected(StartError{true, system_text(error)});
    };
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return socket_error(errno);
    }
    UniqueFd studio(ends[0]);
    UniqueFd host(ends[1]);
    const int on = 1;
    if (::setsockopt(studio.get(), SOL_SOCKET, SO_PASSCRED, &on, sizeof(on)) != 0) {
        return socket_error(errno);
    }
    if (host.get() == host_descriptor) {  // dup2 onto itself would keep close-on-exec
        host = UniqueFd(::fcntl(host.get(), F_DUPFD_CLOEXEC, 10));
        if (!host) {
            return socket_error(errno);
        }
    }
    std::vector<std::string> words = {program, "--connect", fmt::format("fd:{}", host_descriptor)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        const bool replaced = std::any_of(environment.begin(), environment.end(), [&](auto& added) {
            const size_t equals = added.find('=');
            return text.substr(0, text.find('=')) == std::string_view(added).substr(0, equals);
        });
        if (!replaced) {
            variables.emplace_back(text);
        }
    }
    variables.insert(variables.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, host.get(), host_descriptor);
    posix_spawn_file_actions_addclosefrom_np(&actions, host_descriptor + 1);
    pid_t pid = 0;
    const int error =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        return std::unexpected(StartError{false, system_text(error)});
    }
    HostProcess process{pid, UniqueFd(open_pidfd(pid)), std::nullopt};
    if (!process.pidfd) {
        const int open_error = errno;
        ::kill(pid, SIGKILL);  // still our unreaped child: the id can't have been reused
        int status = 0;
        ::waitpid(pid, &status, 0);
        return std::unexpected(StartError{false, system_text(open_error)});
    }
    raise_oom_score(pid);
    return StartedHostProcess{std::move(process), std::move(studio)};
}

// Still our unreaped child, so the id is its own. Raising the score needs no privilege; a
// system without it leaves the host as it is.
void raise_oom_score(pid_t pid) {
    const std::string path = fmt::format("/proc/{}/oom_score_adj", pid);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    const std::string value = std::to_string(host_oom_score_adj);
    (void)!::write(fd, value.data(), value.size());
    ::close(fd);
}

bool reap(HostProcess& process, bool wait) {
    if (process.status) {
        return true;
    }
    siginfo_t info{};
    const int flags = WEXITED | (wait ? 0 : WNOHANG);
    int result;
    do {
        result = ::waitid(P_PIDFD, static_cast<id_t>(process.pidfd.get()), &info, flags);
    } while (result != 0 && errno == EINTR);
    if (result != 0 || info.si_pid == 0) {
        return false;
    }
    // Kept in the form waitpid() reports it.
    process.status = info.si_code == CLD_EXITED ? (info.si_status & 0xff) << 8
                                                : info.si_status & 0x7f;
    return true;
}

bool is_file(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::expected<StartedHostProcess, StartError> spawn_host(const std::string& program,
                                                         const std::vector<std::string>& arguments,
                                                         const std::vector<std::string>& environment) {
    return Spawner::shared().run(
        [&] { return spawn_now(program, arguments, environment); });
}

std::optional<uint64_t> host_private_memory(pid_t host) {
    const std::string path = fmt::format("/proc/{}/statm", host);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    char text[256];
    const ssize_t got = ::read(fd, text, sizeof(text) - 1);
    ::close(fd);
    if (got <= 0) {
        return std::nullopt;
    }
    text[got] = '\0';
    unsigned long long size = 0, resident = 0, shared = 0;
    if (std::sscanf(text, "%llu %llu %llu", &size, &resident, &shared) != 3) {
        return std::nullopt;
    }
    const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    return (resident > shared ? resident - shared : 0) * page;
}

std::optional<int> wait_host_exit(HostProcess& process, std::chrono::milliseconds limit) {
    if (process.status) {
        return process.status;
    }
    pollfd wanted{process.pidfd.get(), POLLIN, 0};
    const int ready = ::poll(&wanted, 1, static_cast<int>(limit.count()));
    if (ready <= 0 || !reap(process, false)) {
        return std::nullopt;
    }
    return process.status;
}

void kill_host(HostProcess& process) {
    if (process.status) {
        return;
    }
    send_pidfd_signal(process.pidfd.get(), SIGKILL);
    reap(process, true);
}

std::string exit_status_text(int status) {
    if (WIFEXITED(status)) {
        return fmt::format("exit code: {}", WEXITSTATUS(status));
    }
    return fmt::format("signal {}", status & 0x7f);
}

std::optional<std::filesystem::path> find_plugin_host(const HostSearch& search) {
    if (search.variable) {
        return std::filesystem::path(*search.variable);
    }
    std::vector<std::filesystem::path> candidates;
    if (search.program && search.program->has_parent_path()) {
        candidates.push_back(search.program->parent_path() / host_program_name);
    }
    if (search.core_library && search.core_library->has_parent_path()) {
        candidates.push_back(search.core_library->parent_path() / host_program_name);
    }
    if (search.program && search.program->has_parent_path()) {
        candidates.push_back(search.program->parent_path() / ".." / "lib" / "tandra-studio" /
                             host_program_name);
    }
    for (const auto& candidate : candidates) {
        if (is_file(candidate)) {
            return candidate.lexically_normal();
        }
    }
    return std::nullopt;
}

HostSearch this_process_host_search() {
    HostSearch search;
    if (const char* value = std::getenv("TANDRA_PLUGIN_HOST")) {
        search.variable = value;
    }
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        search.program = program;
    }
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&this_process_host_search), &info) != 0 &&
        info.dli_fname != nullptr && std::string_view(info.dli_fname).ends_with(".so")) {
        search.core_library = std::filesystem::absolute(info.dli_fname, error);
    }
    return search;
}

}  // namespace tandra::plugin::host
