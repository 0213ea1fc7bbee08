#pragma once
// The signalling tests' server: whip_server.py (beside this file) started on 127.0.0.1 with two
// plain HTTP ports (two origins) and, when asked, an HTTPS port whose certificate the test's own
// authority signed; stopped when the test ends. Its request log is read back line by line.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

namespace tandra::whip::test {

// A bound only a real hang reaches.
inline constexpr std::chrono::seconds long_bound{30};

struct TestFolder {
    std::filesystem::path path;
    TestFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tandra-whip-signal-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        if (made == nullptr) {
            ADD_FAILURE() << "no temporary folder";
        } else {
            path = made;
        }
    }
    ~TestFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
};

class WhipTestServer {
  public:
    // `tls`: also an HTTPS port, with a certificate for 127.0.0.1 from the test's authority.
    explicit WhipTestServer(bool tls = false) {
        if (::access("/usr/bin/python3", X_OK) != 0) {
            ADD_FAILURE() << "python3 is missing";
            return;
        }
        std::vector<std::string> argv{"/usr/bin/python3", script().string(), folder_.path.string()};
        if (tls) {
            if (!make_authority())
                return;
            argv.push_back((folder_.path / "server.pem").string());
            argv.push_back((folder_.path / "server.key").string());
        }
        start(argv);
        const auto until = std::chrono::steady_clock::now() + long_bound;
        const std::filesystem::path ports = folder_.path / "ports";
        while (!std::filesystem::exists(ports) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::ifstream in(ports);
        if (!(in >> port_a_ >> port_b_ >> port_tls_)) {
            ADD_FAILURE() << "the WHIP test server didn't start";
        }
    }
    ~WhipTestServer() {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            int status = 0;
            ::waitpid(child_, &status, 0);
        }
    }
    WhipTestServer(const WhipTestServer&) = delete;
    WhipTestServer& operator=(const WhipTestServer&) = delete;

    std::string a(std::string_view path) const { return at("http", port_a_, path); }
    std::string b(std::string_view path) const { return at("http", port_b_, path); }
    std::string tls(std::string_view path) const { return at("https", port_tls_, path); }
    int port_a() const { return port_a_; }
    int port_b() const { return port_b_; }
    int port_tls() const { return port_tls_; }
    std::string trust_file() const { return (folder_.path / "ca.pem").string(); }

    // The requests so far, one line each (see whip_server.py).
    std::vector<std::string> requests() const {
        std::vector<std::string> lines;
        std::ifstream in(folder_.path / "requests");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

  private:
    static std::filesystem::path script() {
        return std::filesystem::path(__FILE__).parent_path() / "whip_server.py";
    }
    static std::string at(std::string_view scheme, int port, std::string_view path) {
        return fmt::format("{}://127.0.0.1:{}{}", scheme, port, path);
    }
    bool make_authority() {
        if (::access("/usr/bin/openssl", X_OK) != 0) {
            ADD_FAILURE() << "openssl is missing";
            return false;
        }
        const std::string d = folder_.path.string();
        std::ofstream(folder_.path / "server.ext") << "subjectAltName=IP:127.0.0.1\n";
        const std::string command = fmt::format(
            "cd '{}' && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem "
            "-days 2 -subj '/CN=WHIP Test CA' >/dev/null 2>&1 && openssl req -newkey rsa:2048 "
            "-nodes -keyout server.key -out server.csr -subj '/CN=127.0.0.1' >/dev/null 2>&1 && "
            "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out "
            "server.pem -days 2 -extfile server.ext >/dev/null 2>&1",
            d);
        if (std::system(command.c_str()) != 0) {
            ADD_FAILURE() << "the test's certificates couldn't be made";
            return false;
        }
        return true;
    }
    void start(const std::vector<std::string>& argv) {
        const std::string log = (folder_.path / "stderr.log").string();
        child_ = ::fork();
        if (child_ == 0) {
            std::vector<char*> args;
            for (const std::string& arg : argv)
                args.push_back(const_cast<char*>(arg.c_str()));
            args.push_back(nullptr);
            if (std::freopen(log.c_str(), "w", stderr) == nullptr)
                ::_exit(126);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        if (child_ < 0)
            ADD_FAILURE() << "couldn't start the WHIP test server";
    }

    TestFolder folder_;
    pid_t child_ = -1;
    int port_a_ = 0;
    int port_b_ = 0;
    int port_tls_ = 0;
};

}  // namespace tandra::whip::test
