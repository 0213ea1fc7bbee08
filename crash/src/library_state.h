#pragma once
// The crash library's process-wide state, shared by its install side and its crash path.

#include "crash_block.h"

#include <sys/types.h>

#include <atomic>
#include <cstdint>

namespace tandra::crashlib {

struct CrashPaths {
    char report[crashblock::kMaxPath + 1] = {};
    char dump[crashblock::kMaxPath + 1] = {};
    char dumpName[crashblock::kNameBytes] = {};
};

struct State {
    std::atomic<int> installed{0};
    std::uint32_t flags = 0;
    CrashPaths paths[2];
    std::atomic<CrashPaths*> current{&paths[0]};
    std::uint64_t libraryBase = 0;
    char programPath[4096] = {};  // the main program's file, for the module list's mark
    char programName[260] = {};   // its file name, for the report's places
    char helperPath[crashblock::kMaxPath + 1] = {};
    // The watcher thread's events: watch-start, report-done, stderr-start, stderr-done.
    int watchStart = -1;
    int reportDone = -1;
    int stderrStart = -1;
    int stderrDone = -1;
    std::atomic<pid_t> watcherTid{0};
    // The block and the handles the helper gets, in its command line's order.
    void* block = nullptr;
    int selfPidfd = -1;
    int memfd = -1;
    int crashEvent = -1;
    int crashDoneEvent = -1;
    int hangRequestEvent = -1;
    int hangDoneEvent = -1;
    int helperPidfd = -1;
    pid_t helperPid = 0;
    // Report once: the thread that claimed the report.
    std::atomic<int> reportOnce{0};
    std::atomic<pid_t> reportingTid{0};
    // The four texts of the crash path.
    crashblock::ReportText report;
    crashblock::ReportText dumpLine;
    crashblock::ReportText stderrText;
};

State& state();
pid_t currentTid();
bool helperRunning();
// Writes all of `text` to `fd` in writes of at most 65536 bytes; stops at a failed write.
void writeAll(int fd, const char* text, std::size_t length);

// The crash path (crash_capture.cpp).
void installHandlers();
void warmCrashPath();
void writeModuleList(int fd);

}  // namespace tandra::crashlib
