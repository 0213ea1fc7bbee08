#include "test_peers.h"
#include "testing/ffprobe.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <fmt/format.h>

extern char** environ;

namespace tandra::output::stream::test {
namespace {

using namespace std::chrono_literals;

// Binds the socket to the address and port (0: one the system picks); the bind's result.
int bind_socket(int fd, uint32_t address, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(address);
    return ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

uint16_t free_port(int type) {
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    EXPECT_EQ(bind_socket(fd, INADDR_LOOPBACK, 0), 0);
    sockaddr_in a{};
    socklen_t size = sizeof a;
    EXPECT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size), 0);
    ::close(fd);
    return ntohs(a.sin_port);
}

std::string read_all(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool program_exists(const std::string& path) {
    return ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

TempFolder::TempFolder() {
    std::random_device random;
    path = std::filesystem::temp_directory_path() /
           fmt::format("tandra-push-{}-{:08x}", ::getpid(), random());
    std::filesystem::create_directories(path);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

uint16_t free_tcp_port() {
    return free_port(SOCK_STREAM);
}
uint16_t free_udp_port() {
    return free_port(SOCK_DGRAM);
}

Child& Child::operator=(Child&& other) noexcept {
    if (this != &other) {
        if (pid > 0)
            stop(SIGKILL);
        pid = other.pid;
        other.pid = -1;
    }
    return *this;
}

Child::~Child() {
    if (pid > 0)
        stop(SIGKILL);
}

bool Child::running() {
    if (pid <= 0)
        return false;
    if (::waitpid(pid, nullptr, WNOHANG) == 0)
        return true;
    pid = -1;  // ended and reaped: nothing is left to stop
    return false;
}

std::optional<int> Child::stop(int signal) {
    if (pid <= 0)
        return std::nullopt;
    ::kill(pid, signal);
    const auto until = std::chrono::steady_clock::now() + long_bound;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            pid = -1;
            return status;
        }
        std::this_thread::sleep_for(10ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    pid = -1;
    return std::nullopt;
}

Child spawn(const std::vector<std::string>& argv, const std::optional<std::filesystem::path>& out,
            const std::optional<std::filesystem::path>& err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out) {
        posix_spawn_file_actions_addopen(&actions, 1, out->c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    }
    if (err) {
        posix_spawn_file_actions_addopen(&actions, 2, err->c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    }
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    Child child;
    const int result = ::posix_spawn(&child.pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(result, 0) << "couldn't start " << argv[0];
    if (result != 0)
        child.pid = -1;
    return child;
}

bool wait_for_tcp(uint16_t port, std::chrono::seconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < until) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        if (ok)
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

namespace {

// The inodes of the UDP sockets bound to the port, read from the system's socket tables.
std::vector<std::string> udp_inodes_on(uint16_t port) {
    const std::string hex = fmt::format(":{:04X}", port);
    std::vector<std::string> inodes;
    std::istringstream lines(read_all("/proc/net/udp") + read_all("/proc/net/udp6"));
    std::string line;
    while (std::getline(lines, line)) {
        // "sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode ..."
        std::istringstream fields(line);
        std::string sl, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> sl >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
            timeout >> inode;
        if (local.size() > hex.size() && local.ends_with(hex) && !inode.empty())
            inodes.push_back(inode);
    }
    return inodes;
}

bool owns_socket(pid_t pid, const std::vector<std::string>& inodes) {
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(fmt::format("/proc/{}/fd", pid), error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        for (const std::string& inode : inodes) {
            if (target == "socket:[" + inode + "]")
                return true;
        }
    }
    return false;
}

}  // namespace

bool wait_for_udp(Child& program, uint16_t port, std::chrono::seconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < until && program.running()) {
        // Another program's socket on the port is no sign of this one: a port a test let go
        // can be taken by anything on the machine.
        if (owns_socket(program.pid, udp_inodes_on(port)))
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

UdpPortHold::UdpPortHold(uint16_t port) : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    EXPECT_EQ(bind_socket(fd_, INADDR_ANY, port), 0)
        << "port " << port << " was taken as soon as it was let go";
}

UdpPortHold::~UdpPortHold() {
    release();
}

void UdpPortHold::release() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void NginxRtmp::start() {
    const std::string nginx = "/usr/sbin/nginx";
    const std::string module = "/usr/lib/nginx/modules/ngx_rtmp_module.so";
    ASSERT_TRUE(program_exists(nginx)) << "nginx is missing (Debian package nginx)";
    ASSERT_TRUE(std::filesystem::exists(module))
        << "nginx's RTMP module is missing (Debian package libnginx-mod-rtmp)";
    port = free_tcp_port();
    const auto dir = folder.path;
    std::filesystem::create_directories(dir / "rec");
    std::filesystem::create_directories(dir / "logs");
    std::ofstream conf(dir / "nginx.conf");
    conf << "load_module " << module << ";\n"
         << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
         << "pid " << (dir / "nginx.pid").string() << ";\n"
         << "error_log " << (dir / "error.log").string() << " info;\n"
         << "events { worker_connections 64; }\n"
         << "rtmp {\n  server {\n    listen 127.0.0.1:" << port << ";\n"
         << "    application live {\n      live on;\n      record all;\n"
         << "      record_path " << (dir / "rec").string() << ";\n"
         << "    }\n  }\n}\n";
    conf.close();
    process = spawn({nginx, "-p", dir.string() + "/", "-e", (dir / "error.log").string(), "-c",
                     (dir / "nginx.conf").string()},
                    dir / "stdout.log", dir / "stderr.log");
    ASSERT_GT(process.pid, 0);
    ASSERT_TRUE(wait_for_tcp(port))
        << "nginx didn't listen: " << read_all(dir / "stderr.log") << error_log();
}

std::filesystem::path NginxRtmp::recording(const std::string& key) const {
    return folder.path / "rec" / (key + ".flv");
}

std::string NginxRtmp::error_log() const {
    return read_all(folder.path / "error.log");
}

void SrtListener::start(uint16_t on_port, const std::string& passphrase) {
    const std::string program = "/usr/bin/srt-live-transmit";
    ASSERT_TRUE(program_exists(program))
        << "srt-live-transmit is missing (Debian package srt-tools)";
    // A free port can be taken between asking for it and the listener's bind: then another
    // one is tried. A port given is the test's to keep.
    const int tries = on_port != 0 ? 1 : 3;
    for (int attempt = 1; attempt <= tries; ++attempt) {
        port = on_port != 0 ? on_port : free_udp_port();
        process = spawn({program, "-q", "-autoreconnect:no",
                         fmt::format("srt://:{}?mode=listener{}", port,
                                     passphrase.empty() ? "" : "&passphrase=" + passphrase),
                         "file://con"},
                        received(), folder.path / "stderr.log");
        ASSERT_GT(process.pid, 0);
        if (wait_for_udp(process, port))
            return;
        process.stop(SIGKILL);
    }
    FAIL() << "srt-live-transmit didn't listen on port " << port << ": "
           << read_all(folder.path / "stderr.log");
}

ProbeCounts probe_file(const std::filesystem::path& file) {
    ProbeCounts counts;
    EXPECT_TRUE(program_exists("/usr/bin/ffprobe")) << "ffprobe is missing (Debian package ffmpeg)";
    const std::string all = ffprobe::run_command(fmt::format(
        "/usr/bin/ffprobe -v error -count_frames -show_entries stream=codec_type,codec_name,"
        "nb_read_frames -of csv=p=0 '{}' 2>&1",
        file.string()));
    std::istringstream lines(all);
    std::string line;
    while (std::getline(lines, line)) {
        // "codec_name,codec_type,nb_read_frames"
        std::istringstream fields(line);
        std::string name, type, frames;
        std::getline(fields, name, ',');
        std::getline(fields, type, ',');
        std::getline(fields, frames, ',');
        if (frames.empty() || frames.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (type == "video") {
            counts.video_codec = name;
            counts.video_frames = std::stoi(frames);
        } else if (type == "audio") {
            counts.audio_codec = name;
            counts.audio_frames = std::stoi(frames);
        }
    }
    const std::string keys = ffprobe::run_command(
        fmt::format("/usr/bin/ffprobe -v error -select_streams v:0 -skip_frame nokey -count_frames "
                    "-show_entries stream=nb_read_frames -of csv=p=0 '{}' 2>&1",
                    file.string()));
    if (!keys.empty() && keys.find_first_not_of("0123456789\n") == std::string::npos) {
        counts.video_key_frames = std::stoi(keys);
    }
    return counts;
}

}  // namespace tandra::output::stream::test
