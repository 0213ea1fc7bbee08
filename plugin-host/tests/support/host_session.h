#pragma once
// One tandra-plugin-host for a test, started the way the studio starts it (core/plugin/host's
// spawner, its end of a socket pair as descriptor 3) and spoken to with the studio's own link
// code. Every wait is bounded only by what a hang reaches.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/host/process.h"
#include "plugin/link/frames.h"
#include "plugin/protocol/messages.h"

namespace tandra::plugin_host::host_testing {

using namespace std::chrono_literals;
namespace protocol = plugin::protocol;

inline constexpr auto hang_bound = 30s;

// The SHA-256 of a file as coreutils computes it.
inline std::string file_sha256(const std::string& path) {
    std::string command = "sha256sum '" + path + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    char digest[65]{};
    if (pipe == nullptr || std::fread(digest, 1, 64, pipe) != 64) {
        ADD_FAILURE() << "sha256sum failed for " << path;
    }
    if (pipe != nullptr) {
        ::pclose(pipe);
    }
    return digest;
}

inline std::string sample_plugin() { return TANDRA_TEST_PLUGIN; }
inline std::string hostile_plugin() { return TANDRA_HOSTILE_PLUGIN; }
inline std::string broken_plugin(const std::string& kind) {
    return std::string(TANDRA_BROKEN_PLUGIN_DIR) + "/libtandra_broken_plugin_" + kind + ".so";
}

class HostSession {
  public:
    // Starts the host with its standard error into a pipe of this session.
    explicit HostSession(std::vector<std::string> arguments = {"--plugin", "tandra.sample"}) {
        int pipe_ends[2];
        EXPECT_EQ(::pipe2(pipe_ends, O_CLOEXEC), 0);
        stderr_ = pipe_ends[0];
        const int saved = ::dup(2);
        ::dup2(pipe_ends[1], 2);
        auto started = plugin::host::spawn_host(TANDRA_PLUGIN_HOST_PROGRAM, arguments, {});
        ::dup2(saved, 2);
        ::close(saved);
        ::close(pipe_ends[1]);
        if (!started) {
            ADD_FAILURE() << "the host didn't start: " << started.error().message;
            return;
        }
        process_ = std::move(started->process);
        socket_ = std::move(started->socket);
    }
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;
    ~HostSession() {
        if (!process_.status) {
            plugin::host::kill_host(process_);
        }
        if (::testing::Test::HasFailure()) {  // what the host said helps to read the failure
            std::fprintf(stderr, "the host's standard error:\n%s\n", error_output().c_str());
        }
        ::close(stderr_);
    }

    int socket() const { return socket_.get(); }
    pid_t pid() const { return process_.pid; }

    bool send(const protocol::PluginMessage& message, std::span<const int> descriptors = {}) {
        return plugin::link::write_message(socket_.get(), message, descriptors).has_value();
    }
    void send_bytes(std::span<const uint8_t> bytes) {
        ASSERT_EQ(::write(socket_.get(), bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
    void close_socket() { socket_.reset(); }

    // The next message the host sends; none when it closed or nothing came within the bound.
    std::optional<protocol::PluginMessage> next(std::chrono::milliseconds limit = hang_bound) {
        if (!plugin::link::wait_readable(socket_.get(), limit)) {
            return std::nullopt;
        }
        auto received = plugin::link::read_message(socket_.get());
        if (!received) {
            return std::nullopt;
        }
        return std::move(received->message);
    }

    // The next message of kind T, keeping the Log lines passed on the way and skipping
    // heartbeats.
    template <typename T>
    std::optional<T> next_of() {
        while (auto message = next()) {
            if (auto* wanted = std::get_if<T>(&*message)) {
                return std::move(*wanted);
            }
            if (auto* line = std::get_if<protocol::Log>(&*message)) {
                logs.push_back(line->text);
            }
        }
        return std::nullopt;
    }

    // The next Log line whose text starts with `prefix`.
    std::optional<std::string> next_log(std::string_view prefix) {
        for (size_t i = 0; i < logs.size(); ++i) {
            if (logs[i].starts_with(prefix)) {
                std::string found = logs[i];
                logs.erase(logs.begin() + static_cast<std::ptrdiff_t>(i));
                return found;
            }
        }
        while (auto line = next_of<protocol::Log>()) {
            if (line->text.starts_with(prefix)) {
                return line->text;
            }
            logs.push_back(line->text);
        }
        return std::nullopt;
    }

    // Hello accepted, and the plug-in loaded; the HostHello.
    protocol::HostHello greet() {
        protocol::Hello hello;
        hello.studio_pid = static_cast<uint32_t>(::getpid());
        EXPECT_TRUE(send(hello));
        auto reply = next_of<protocol::HostHello>();
        EXPECT_TRUE(reply.has_value());
        return reply.value_or(protocol::HostHello{});
    }
    std::variant<protocol::PluginInfo, protocol::PluginFailed, std::monostate> load(
        const std::string& id, const std::string& path, std::optional<std::string> sha = {}) {
        EXPECT_TRUE(send(protocol::LoadPlugin{id, path, sha ? *sha : file_sha256(path)}));
        while (auto message = next()) {
            if (auto* info = std::get_if<protocol::PluginInfo>(&*message)) {
                return *info;
            }
            if (auto* failed = std::get_if<protocol::PluginFailed>(&*message)) {
                return *failed;
            }
            if (auto* line = std::get_if<protocol::Log>(&*message)) {
                logs.push_back(line->text);
            }
        }
        return std::monostate{};
    }
    std::string load_failure(const std::string& id, const std::string& path,
                             std::optional<std::string> sha = {}) {
        auto answer = load(id, path, std::move(sha));
        auto* failed = std::get_if<protocol::PluginFailed>(&answer);
        return failed != nullptr ? failed->reason : std::string("(no refusal)");
    }
    void start_sample() {
        greet();
        auto answer = load("tandra.sample", sample_plugin());
        ASSERT_TRUE(std::holds_alternative<protocol::PluginInfo>(answer));
    }

    // The exit code once the process ended (-1: a signal, or no end within the bound).
    int exit_code() {
        auto status = plugin::host::wait_host_exit(process_, hang_bound);
        if (!status || !WIFEXITED(*status)) {
            return -1;
        }
        return WEXITSTATUS(*status);
    }
    // What the host wrote to standard error (read once it ended).
    std::string error_output() {
        std::string out;
        char buffer[4096];
        ::fcntl(stderr_, F_SETFL, O_NONBLOCK);
        ssize_t got = 0;
        while ((got = ::read(stderr_, buffer, sizeof(buffer))) > 0) {
            out.append(buffer, static_cast<size_t>(got));
        }
        return out;
    }

    std::vector<std::string> logs;

  private:
    plugin::host::HostProcess process_;
    plugin::UniqueFd socket_;
    int stderr_ = -1;
};

}  // namespace tandra::plugin_host::host_testing
