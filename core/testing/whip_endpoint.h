#pragma once
// The WHIP tests' independent peer: core/whip/stack/tests/whip_endpoint.py over Debian's aiortc
// (its path is TANDRA_WHIP_ENDPOINT_SCRIPT), started on 127.0.0.1 in the mode a test asks for and
// stopped when the test ends; what it decoded is read from its report files.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tandra::testing {

inline constexpr std::chrono::seconds whip_endpoint_bound{30};

struct WhipEndpointFolder {
    std::filesystem::path path;
    WhipEndpointFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tandra-whip-endpoint-XXXXXX").string();
        if (const char* made = ::mkdtemp(pattern.data())) {
            path = made;
        } else {
            ADD_FAILURE() << "no temporary folder";
        }
    }
    ~WhipEndpointFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    WhipEndpointFolder(const WhipEndpointFolder&) = delete;
    WhipEndpointFolder& operator=(const WhipEndpointFolder&) = delete;
};

class WhipEndpoint {
  public:
    explicit WhipEndpoint(const std::string& mode) : report_(folder_.path / "report.jsonl") {
        int out[2];
        if (::pipe(out) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        const std::string script = std::string(TANDRA_WHIP_ENDPOINT_SCRIPT);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test that dies takes the endpoint along
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            ::execl("/usr/bin/python3", "python3", script.c_str(), "--report", report_.c_str(),
                    "--mode", mode.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        FILE* lines = ::fdopen(out[0], "r");
        char line[256] = {};
        // The endpoint says "ready PORT" once it listens; a missing aiortc ends it at once.
        if (lines && std::fgets(line, sizeof(line), lines)) {
            std::string text(line);
            if (text.starts_with("ready ")) {
                port_ = std::stoi(text.substr(6));
            }
        }
        if (lines) {
            std::fclose(lines);
        }
        if (port_ == 0) {
            ADD_FAILURE() << "the WHIP endpoint didn't start (python3-aiortc, python3-aiohttp "
                             "and python3-av are needed: scripts/setup)";
        }
    }
    ~WhipEndpoint() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    WhipEndpoint(const WhipEndpoint&) = delete;
    WhipEndpoint& operator=(const WhipEndpoint&) = delete;

    bool running() const { return port_ != 0; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/whip"; }

    // The latest stream's counts so far ({"video_frames": n, "audio_frames": m}), once it has
    // decoded a frame.
    std::optional<std::string> progress() const {
        std::ifstream in(report_.string() + ".progress");
        std::string line;
        if (in && std::getline(in, line) && !line.empty()) {
            return line;
        }
        return std::nullopt;
    }

    // The report's first line, once the stream's resource has been deleted.
    std::optional<std::string> report() const {
        const auto limit = std::chrono::steady_clock::now() + whip_endpoint_bound;
        while (std::chrono::steady_clock::now() < limit) {
            std::ifstream in(report_);
            std::string line;
            if (in && std::getline(in, line) && !line.empty()) {
                return line;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }

  private:
    WhipEndpointFolder folder_;
    std::filesystem::path report_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace tandra::testing
