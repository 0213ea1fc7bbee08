#pragma once
// The servers the connection tests push to, each started by the test on a free loopback port
// with a folder of its own, and stopped (by its process id) when the test ends: nginx with its
// RTMP module recording what it receives, and srt-live-transmit listening for SRT and writing
// what it receives to a file. A missing program fails the test.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tandra::output::stream::test {

inline constexpr std::chrono::seconds long_bound{30};

// A folder of its own under the system's temporary folder, removed at the end.
struct TempFolder {
    TempFolder();
    ~TempFolder();
    std::filesystem::path path;
};

// A TCP port nothing listens on at the moment of asking.
uint16_t free_tcp_port();
uint16_t free_udp_port();

// A started program; `stop` sends the signal and waits for it (at most the long bound).
struct Child {
    pid_t pid = -1;
    Child() = default;
    Child(Child&& other) noexcept : pid(other.pid) { other.pid = -1; }
    Child& operator=(Child&& other) noexcept;
    Child(const Child&) = delete;
    ~Child();
    // The exit status, or none when it had to be killed.
    std::optional<int> stop(int signal);
    // False once it has ended (and then it is reaped).
    bool running();
};

// Starts `argv` with standard output to `out` (none: inherited) and standard error to `err`.
Child spawn(const std::vector<std::string>& argv, const std::optional<std::filesystem::path>& out,
            const std::optional<std::filesystem::path>& err);

// Waits until something accepts TCP connections on 127.0.0.1:port.
bool wait_for_tcp(uint16_t port, std::chrono::seconds bound = long_bound);
// Waits until the program has a UDP socket bound to the port; false when it ends first.
bool wait_for_udp(Child& program, uint16_t port, std::chrono::seconds bound = long_bound);

// Keeps a UDP port bound, answering nothing, while its listener is down, so that no other
// program on the machine takes it before the listener is started on it again.
class UdpPortHold {
  public:
    explicit UdpPortHold(uint16_t port);
    ~UdpPortHold();
    UdpPortHold(const UdpPortHold&) = delete;
    UdpPortHold& operator=(const UdpPortHold&) = delete;
    void release();

  private:
    int fd_ = -1;
};

struct NginxRtmp {
    TempFolder folder;
    uint16_t port = 0;
    Child process;
    // Starts nginx with the RTMP module: application "live" records every stream as
    // <folder>/rec/<key>.flv. Fails the test when it cannot.
    void start();
    std::filesystem::path recording(const std::string& key) const;
    std::string error_log() const;
};

struct SrtListener {
    TempFolder folder;
    uint16_t port = 0;
    Child process;
    // srt-live-transmit listening on a free port (or the one given), writing
    // <folder>/received.ts; with a passphrase, only callers that give it are let in.
    void start(uint16_t on_port = 0, const std::string& passphrase = {});
    std::filesystem::path received() const { return folder.path / "received.ts"; }
};

// What ffprobe reads of a file: frames of each kind, key frames of the video.
struct ProbeCounts {
    int video_frames = -1;
    int audio_frames = -1;
    int video_key_frames = -1;
    std::string video_codec;
    std::string audio_codec;
};
ProbeCounts probe_file(const std::filesystem::path& file);

}  // namespace tandra::output::stream::test
