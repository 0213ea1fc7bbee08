#pragma once
// A scratch /proc-like tree for the tests: one folder per process with the "stat", "status" and
// "cgroup" files the system monitor reads, removed again at the end.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace tandra::sysmon::testing {

class ScratchProc {
  public:
    explicit ScratchProc(const std::string& name)
        : root_(std::filesystem::temp_directory_path() /
                (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~ScratchProc() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ScratchProc(const ScratchProc&) = delete;
    ScratchProc& operator=(const ScratchProc&) = delete;

    const std::filesystem::path& root() const { return root_; }

    // A process as the kernel shows one: its name, parent, start time in ticks, threads and
    // resident memory in kB; `cgroup` as the "cgroup" file holds it.
    void process(uint32_t pid, const std::string& name, uint32_t parent, uint64_t start,
                 uint64_t rss_kb = 1024, const std::string& cgroup = "0::/user.slice\n",
                 uint32_t threads = 4) {
        const std::filesystem::path dir = root_ / std::to_string(pid);
        std::filesystem::create_directories(dir);
        std::string stat = std::to_string(pid) + " (" + name + ") S " + std::to_string(parent);
        for (int field = 5; field <= 13; ++field) {
            stat += " 0";
        }
        stat += " 30 20";  // user and system ticks
        for (int field = 16; field <= 19; ++field) {
            stat += " 0";
        }
        stat += " " + std::to_string(threads) + " 0 " + std::to_string(start);
        stat += " 4096 256 18446744073709551615 1 1 0 0 0\n";
        write(dir / "stat", stat);
        write(dir / "status", "Name:\t" + name + "\nState:\tS (sleeping)\nVmRSS:\t    " +
                                  std::to_string(rss_kb) + " kB\nThreads:\t" +
                                  std::to_string(threads) + "\n");
        write(dir / "cgroup", cgroup);
    }

    // A folder left behind by a process that ended while it was listed.
    void vanished(uint32_t pid) { std::filesystem::create_directories(root_ / std::to_string(pid)); }

    static void write(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

  private:
    std::filesystem::path root_;
};

}  // namespace tandra::sysmon::testing
