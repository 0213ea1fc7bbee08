#pragma once
// A stand-in server for a test: a Python script run on Debian's own interpreter with a folder of
// its own, optionally with a certificate for a host name made by openssl, that writes the port it
// listens on into "port" in that folder. A script or module that is missing makes the test fail.
// The script is a file, or its text given by the test (written into the folder as "serve.py").

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/poll_until.h"

namespace tandra::testing {

// A stand-in's script given as its text.
struct ScriptText {
    std::string text;
};

// A fresh folder under the temporary folder, named after `stem`.
inline std::filesystem::path fresh_test_folder(const std::string& stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "no temporary folder";
    }
    return pattern;
}

class PythonStandIn {
  public:
    // `certificate_host` non-empty: "cert.pem" and "key.pem" for that name are made first.
    PythonStandIn(const std::filesystem::path& script, const std::filesystem::path& folder,
                  const std::string& certificate_host = {},
                  const std::vector<std::string>& arguments = {})
        : folder_(folder) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        start(script, certificate_host, arguments);
    }
    PythonStandIn(const ScriptText& script, const std::filesystem::path& folder,
                  const std::string& certificate_host = {},
                  const std::vector<std::string>& arguments = {})
        : folder_(folder) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "serve.py") << script.text;
        start(folder / "serve.py", certificate_host, arguments);
    }
    ~PythonStandIn() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    PythonStandIn(const PythonStandIn&) = delete;
    PythonStandIn& operator=(const PythonStandIn&) = delete;

    uint16_t port() const { return port_; }
    std::string cert() const { return (folder_ / "cert.pem").string(); }
    const std::filesystem::path& folder() const { return folder_; }
    // "host:port:127.0.0.1", the fixed answer that sends `host` to this stand-in.
    std::string resolve_entry(const std::string& host) const {
        return host + ":" + std::to_string(port_) + ":127.0.0.1";
    }
    // A file the script writes into its folder, whole; empty when missing.
    std::string text(const std::string& name) const {
        std::ifstream in(folder_ / name);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // The lines of a log the script appends to.
    std::vector<std::string> lines(const std::string& name) const {
        std::vector<std::string> found;
        std::ifstream in(folder_ / name);
        for (std::string line; std::getline(in, line);) {
            found.push_back(line);
        }
        return found;
    }
    // Writes a file the script reads, in one step (written aside, then renamed).
    void put(const std::string& name, const std::string& content) const {
        std::ofstream(folder_ / (name + ".tmp")) << content;
        std::filesystem::rename(folder_ / (name + ".tmp"), folder_ / name);
    }

  private:
    void start(const std::filesystem::path& script, const std::string& certificate_host,
               const std::vector<std::string>& arguments) {
        if (!certificate_host.empty()) {
            const std::string make_cert =
                "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=" +
                certificate_host + " -addext subjectAltName=DNS:" + certificate_host +
                " -keyout '" + (folder_ / "key.pem").string() + "' -out '" + cert() +
                "' 2>/dev/null";
            if (std::system(make_cert.c_str()) != 0) {
                ADD_FAILURE() << "openssl could not make a certificate";
                return;
            }
        }
        if (!std::filesystem::exists(script)) {
            ADD_FAILURE() << "no stand-in script " << script;
            return;
        }
        // Everything the child needs is made before the fork: the test program has threads (the
        // core's, the sanitizer's), and one of them may hold the allocator's lock at that moment,
        // so a child that allocates can wait for it for ever.
        std::vector<std::string> words{"python3", script.string(), folder_.string()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        const int errors =
            ::open((folder_ / "stderr.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives a test program that crashed
            if (errors >= 0) {
                ::dup2(errors, 2);
            }
            execv("/usr/bin/python3", argv.data());
            _exit(127);
        }
        if (errors >= 0) {
            ::close(errors);
        }
        poll_until([&] {
            return std::filesystem::exists(folder_ / "port") || !running();
        });
        std::ifstream(folder_ / "port") >> port_;
        if (port_ == 0) {
            ADD_FAILURE() << "the stand-in " << script.filename() << " did not start: "
                          << text("stderr.log");
        }
    }

    bool running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

    std::filesystem::path folder_;
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

}  // namespace tandra::testing
