#include "plugin/link/host_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include <fmt/format.h>

extern char** environ;

namespace tandra::plugin::link {

Result<StartedHost> start_host_process(const std::string& program,
                                       std::span<const std::string> arguments) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return fail(fmt::format("its socket couldn't be made: {}", std::strerror(errno)));
    }
    UniqueFd studio(ends[0]);
    UniqueFd host(ends[1]);
    // Before the host can write anything: from here on every byte read carries its writer.
    const int on = 1;
    if (::setsockopt(studio.get(), SOL_SOCKET, SO_PASSCRED, &on, sizeof(on)) != 0) {
        return fail(fmt::format("its socket couldn't be made: {}", std::strerror(errno)));
    }
    if (host.get() == host_socket_descriptor) {  // dup2 onto itself would keep close-on-exec
        host = UniqueFd(::fcntl(host.get(), F_DUPFD_CLOEXEC, 10));
        if (!host) {
            return fail(fmt::format("its socket couldn't be made: {}", std::strerror(errno)));
        }
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, host.get(), host_socket_descriptor);
    posix_spawn_file_actions_addclosefrom_np(&actions, host_socket_descriptor + 1);
    std::vector<std::string> words = {program, "--connect",
                                      fmt::format("fd:{}", host_socket_descriptor)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        return fail(fmt::format("the plugin host couldn't be started: {}", std::strerror(error)));
    }
    return StartedHost{pid, std::move(studio)};
}

Result<UniqueFd> host_socket_from_arguments(std::span<const std::string_view> arguments) {
    for (size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] != "--connect") {
            continue;
        }
        const std::string_view value = arguments[i + 1];
        int fd = -1;
        if (value.starts_with("fd:")) {
            const char* end = value.data() + value.size();
            auto [at, error] = std::from_chars(value.data() + 3, end, fd);
            if (error == std::errc() && at == end && fd >= 0 && ::fcntl(fd, F_GETFD) >= 0) {
                ::fcntl(fd, F_SETFD, FD_CLOEXEC);
                return UniqueFd(fd);
            }
        }
        return fail(fmt::format("--connect {} names no open descriptor", value));
    }
    return fail("--connect is missing");
}

}  // namespace tandra::plugin::link
