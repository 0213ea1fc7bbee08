#pragma once
// The software encoder program of a test's encodes, found among this process's children and held
// still (SIGSTOP) for as long as a test needs it held, as a starved processor would hold it.

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace tandra::output::body_test {

// The live children of this process that are the software encoder.
inline std::set<int> encoder_processes() {
    std::set<int> found;
    const std::string self = std::to_string(::getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream file(entry.path() / "stat");
        std::string line;
        if (!std::getline(file, line)) {
            continue;
        }
        const size_t open = line.find('(');
        const size_t close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) {
            continue;
        }
        const std::string name = line.substr(open + 1, close - open - 1);
        std::istringstream rest(line.substr(close + 2));
        std::string state, parent;
        rest >> state >> parent;
        if (parent == self && state != "Z" && name == "tandra-x264") {
            found.insert(std::stoi(entry.path().filename().string()));
        }
    }
    return found;
}

// Holds every software encoder of this process until it is released or dropped.
class HeldEncoder {
  public:
    HeldEncoder() : held_(encoder_processes()) {
        for (int pid : held_) {
            ::kill(pid, SIGSTOP);
        }
    }
    ~HeldEncoder() { release(); }
    HeldEncoder(const HeldEncoder&) = delete;
    HeldEncoder& operator=(const HeldEncoder&) = delete;

    void release() {
        for (int pid : held_) {
            ::kill(pid, SIGCONT);
        }
        held_.clear();
    }
    size_t count() const { return held_.size(); }

  private:
    std::set<int> held_;
};

}  // namespace tandra::output::body_test
