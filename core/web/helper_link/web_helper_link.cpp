#include "web/helper_link/web_helper_link.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>

#include "base/broken_pipe.h"
#include "base/thread.h"
#include "json/text_reader.h"

extern char** environ;

namespace tandra::web {
namespace {

// glibc 2.36's <sys/pidfd.h> declares these without extern "C": the system calls directly.
int open_pidfd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

constexpr size_t kept_error_bytes = 64 * 1024;

bool runnable(const std::filesystem::path& path) {
    struct stat facts {};
    return ::stat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

void close_quietly(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// The thread every helper is started from. A helper asks the kernel to end it when the thread
// that started it ends (the kernel ties that signal to the thread, not to the studio's
// process), so that thread lasts as long as the studio does; a page engine's own threads come
// and go.
class LaunchThread {
  public:
    static LaunchThread& get() {
        static LaunchThread* const one = new LaunchThread();  // never ends, never destroyed
        return *one;
    }

    // Runs `work` there and gives its result.
    int run(const std::function<int()>& work) {
        std::unique_lock hold(lock_);
        const uint64_t ticket = ++asked_;
        jobs_.push_back({ticket, &work});
        changed_.notify_all();
        changed_.wait(hold, [&] { return done_ >= ticket; });
        return results_.extract(ticket).mapped();
    }

  private:
    struct Job {
        uint64_t ticket;
        const std::function<int()>* work;
    };

    LaunchThread() {
        std::thread([this] {
            set_current_thread_name("tandra-web-launch");
            std::unique_lock hold(lock_);
            for (;;) {
                changed_.wait(hold, [&] { return !jobs_.empty(); });
                const Job job = jobs_.front();
                jobs_.pop_front();
                hold.unlock();
                const int result = (*job.work)();
                hold.lock();
                results_[job.ticket] = result;
                done_ = job.ticket;
                changed_.notify_all();
            }
        }).detach();
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    std::map<uint64_t, int> results_;
    uint64_t asked_ = 0;
    uint64_t done_ = 0;
};

}  // namespace

std::optional<HelperEvent> parse_helper_event(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    HelperEvent event;
    if (line.starts_with('@')) {
        const size_t blank = line.find(' ');
        if (blank == std::string_view::npos || blank == 1 || blank > 21) {
            return std::nullopt;
        }
        uint64_t number = 0;
        for (size_t i = 1; i < blank; ++i) {
            if (line[i] < '0' || line[i] > '9') {
                return std::nullopt;
            }
            number = number * 10 + static_cast<uint64_t>(line[i] - '0');
        }
        event.page = number;
        line.remove_prefix(blank + 1);
    }
    auto value = json::parse_json_value(line);
    if (!value || !value->is_object()) {
        return std::nullopt;
    }
    event.object = std::move(*value);
    return event;
}

std::optional<std::string> find_web_helper() {
    if (const char* chosen = std::getenv("TANDRA_WEB_HELPER"); chosen != nullptr && *chosen) {
        return runnable(chosen) ? std::optional<std::string>(chosen) : std::nullopt;
    }
    std::error_code failed;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (!failed) {
        const auto beside = self.parent_path() / "tandra-web-helper";
        if (runnable(beside)) {
            return beside.string();
        }
    }
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "";
    while (!folders.empty()) {
        const size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        if (!folder.empty()) {
            const auto candidate = std::filesystem::path(folder) / "tandra-web-helper";
            if (runnable(candidate)) {
                return candidate.string();
            }
        }
        if (colon == std::string_view::npos) {
            break;
        }
        folders.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

Result<std::unique_ptr<WebHelperLink>> WebHelperLink::start(const HelperLaunch& launch,
                                                            Events events, Ended ended) {
    ignore_broken_pipe_signal();
    int socket_ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, socket_ends) != 0) {
        return fail(std::string("couldn't make the helper's command link (") + std::strerror(errno) + ")");
    }
    int output[2];
    int errors[2];
    if (::pipe2(output, O_CLOEXEC) != 0) {
        ::close(socket_ends[0]);
        ::close(socket_ends[1]);
        return fail(std::string("couldn't make the helper's pipes (") + std::strerror(errno) + ")");
    }
    if (::pipe2(errors, O_CLOEXEC) != 0) {
        for (const int fd : {socket_ends[0], socket_ends[1], output[0], output[1]}) {
            ::close(fd);
        }
        return fail(std::string("couldn't make the helper's pipes (") + std::strerror(errno) + ")");
    }

    std::vector<std::string> environment;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        const std::string_view name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const auto& [key, value] : launch.environment) {
            replaced = replaced || key == name;
        }
        for (const std::string& key : launch.removed) {
            replaced = replaced || key == name;
        }
        replaced = replaced || name == web_helper_parent_variable;
        if (!replaced) {
            environment.emplace_back(text);
        }
    }
    for (const auto& [key, value] : launch.environment) {
        environment.push_back(key + "=" + value);
    }
    // The helper ends with the studio: it checks that it is still this process's child.
    environment.push_back(std::string(web_helper_parent_variable) + "=" + std::to_string(::getpid()));
    std::vector<char*> envp;
    for (auto& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> words{launch.program};
    words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, socket_ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // A group of its own: the helper and every browser process it starts end together.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    const int spawned = LaunchThread::get().run([&] {
        return ::posix_spawn(&pid, launch.program.c_str(), &actions, &attributes, argv.data(),
                             envp.data());
    });
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(socket_ends[1]);
    ::close(output[1]);
    ::close(errors[1]);
    if (spawned != 0) {
        ::close(socket_ends[0]);
        ::close(output[0]);
        ::close(errors[0]);
        return fail(std::string("couldn't start the browser helper (") + std::strerror(spawned) + ")");
    }
    std::unique_ptr<WebHelperLink> link(new WebHelperLink());
    link->pid_ = pid;
    link->pidfd_ = open_pidfd(pid);
    link->commands_ = socket_ends[0];
    const int output_fd = output[0];
    const int error_fd = errors[0];
    link->output_reader_ = std::thread([output_fd, events = std::move(events), ended = std::move(ended)] {
        set_current_thread_name("tandra-web-events");
        std::string pending;
        char buffer[16384];
        for (;;) {
            const ssize_t got = ::read(output_fd, buffer, sizeof(buffer));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            pending.append(buffer, static_cast<size_t>(got));
            size_t end = 0;
            while ((end = pending.find('\n')) != std::string::npos) {
                if (auto event = parse_helper_event(std::string_view(pending).substr(0, end))) {
                    if (events) {
                        events(std::move(*event));
                    }
                }
                pending.erase(0, end + 1);
            }
        }
        ::close(output_fd);
        if (ended) {
            ended();
        }
    });
    WebHelperLink* raw = link.get();
    link->error_reader_ = std::thread([error_fd, raw] {
        set_current_thread_name("tandra-web-stderr");
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(error_fd, buffer, sizeof(buffer));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            const std::lock_guard hold(raw->error_lock_);
            raw->error_.append(buffer, static_cast<size_t>(got));
            if (raw->error_.size() > kept_error_bytes) {
                raw->error_.erase(0, raw->error_.size() - kept_error_bytes);
            }
        }
        ::close(error_fd);
    });
    return link;
}

bool WebHelperLink::send(std::string_view line, std::span<const int> descriptors) {
    const std::lock_guard hold(send_lock_);
    if (commands_ < 0) {
        return false;
    }
    std::string whole(line);
    whole.push_back('\n');
    size_t sent = 0;
    bool first = true;
    while (sent < whole.size()) {
        iovec part{whole.data() + sent, whole.size() - sent};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        std::vector<char> control;
        if (first && !descriptors.empty()) {
            control.assign(CMSG_SPACE(sizeof(int) * descriptors.size()), 0);
            message.msg_control = control.data();
            message.msg_controllen = control.size();
            cmsghdr* header = CMSG_FIRSTHDR(&message);
            header->cmsg_level = SOL_SOCKET;
            header->cmsg_type = SCM_RIGHTS;
            header->cmsg_len = CMSG_LEN(sizeof(int) * descriptors.size());
            std::memcpy(CMSG_DATA(header), descriptors.data(), sizeof(int) * descriptors.size());
        }
        const ssize_t wrote = ::sendmsg(commands_, &message, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            close_quietly(commands_);
            return false;
        }
        first = false;
        sent += static_cast<size_t>(wrote);
    }
    return true;
}

std::optional<int> WebHelperLink::ended_status() {
    if (status_) {
        return status_;
    }
    siginfo_t info{};
    if (::waitid(P_PIDFD, static_cast<id_t>(pidfd_), &info, WEXITED | WNOHANG) != 0 ||
        info.si_pid == 0) {
        return std::nullopt;
    }
    status_ = info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
    return status_;
}

void WebHelperLink::kill() {
    if (!ended_status()) {
        ::kill(-pid_, SIGKILL);
    }
}

std::string WebHelperLink::error_text() const {
    const std::lock_guard hold(error_lock_);
    return error_;
}

WebHelperLink::~WebHelperLink() {
    {
        const std::lock_guard hold(send_lock_);
        close_quietly(commands_);
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!ended_status() && std::chrono::steady_clock::now() < limit) {
        pollfd wait{pidfd_, POLLIN, 0};
        ::poll(&wait, 1, 20);
    }
    if (!ended_status()) {
        ::kill(-pid_, SIGKILL);
        siginfo_t info{};
        ::waitid(P_PIDFD, static_cast<id_t>(pidfd_), &info, WEXITED);
    }
    // Browser processes the helper left behind go with it.
    ::kill(-pid_, SIGKILL);
    if (output_reader_.joinable()) {
        output_reader_.join();
    }
    if (error_reader_.joinable()) {
        error_reader_.join();
    }
    close_quietly(pidfd_);
}

}  // namespace tandra::web
