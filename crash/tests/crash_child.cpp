// A program that loads the crash library as the studio does and then ends the way its command
// line asks: by a crash of one kind or another, a report of its own, a clean end, or by waiting
// to be killed.
//
//   tandra_crash_child <library> <mode> <report> <dump> [mode's arguments]
//
// Before it ends it prints "helper <pid>" (0 without one) and, for a hang dump, the answer.

#include "tandra_crash.h"

#include "base/thread.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

struct Library {
    decltype(&tandra_crash_install) install;
    decltype(&tandra_crash_set_log) setLog;
    decltype(&tandra_crash_end) end;
    decltype(&tandra_crash_set_recovery) setRecovery;
    decltype(&tandra_crash_report_here) reportHere;
    decltype(&tandra_crash_dump_hang) dumpHang;
    decltype(&tandra_crash_guard_thread) guardThread;
    decltype(&tandra_crash_clean_end) cleanEnd;
    decltype(&tandra_crash_helper_running) helperRunning;
};
Library library;

template <typename F>
void resolve(void* handle, F& entry, const char* name) {
    entry = reinterpret_cast<F>(::dlsym(handle, name));
    if (entry == nullptr) {
        std::fprintf(stderr, "no %s in the crash library\n", name);
        std::exit(70);
    }
}

void say(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t n = ::write(1, text.data(), text.size());
}

void sayHelper() {
    std::ifstream children("/proc/self/task/" + std::to_string(::getpid()) + "/children");
    long pid = 0;
    children >> pid;
    say("helper " + std::to_string(library.helperRunning() != 0 ? pid : 0));
}

std::atomic<int> readyThreads{0};

__attribute__((noinline)) int readThroughNull(volatile int* pointer) {
    return *pointer;
}

__attribute__((noinline)) void crashingWorker() {
    library.guardThread();
    readThroughNull(nullptr);
}

__attribute__((noinline)) void mainWaitsForWorker(std::thread& worker) {
    worker.join();
}

volatile int depthLimit = -1;  // never reached: the stack ends first

__attribute__((noinline)) int recurseForever(int depth) {
    volatile char room[1024];
    room[0] = static_cast<char>(depth);
    if (depth == depthLimit) {
        return 0;
    }
    return recurseForever(depth + 1) + room[0];
}

__attribute__((noinline)) void overflowingWorker() {
    library.guardThread();
    recurseForever(0);
}

// A thread of the core's own asks the library for nothing: naming it gives it its alternate stack.
__attribute__((noinline)) void overflowingNamedWorker() {
    recurseForever(0);
}

__attribute__((noinline)) void mainWaitsForNamedWorker(tandra::NamedThread& worker) {
    worker.join();
}

__attribute__((noinline)) void writeThroughNullTogether() {
    library.guardThread();
    readyThreads.fetch_add(1);
    while (readyThreads.load() < 2) {
    }
    *static_cast<volatile int*>(nullptr) = 1;
}

[[noreturn]] void reportTerminate() {
    // As the studio does: the report names std::terminate, the runtime's abort ends the process.
    library.reportHere("std::terminate called", SIGABRT);
    std::abort();
}

__attribute__((noinline)) void throwUncaught() {
    throw std::runtime_error("nobody catches this");
}

__attribute__((noinline)) void abortOnPurpose() {
    std::abort();
}

int pipeEnds[2];
std::atomic<bool> blockedStarted{false};

__attribute__((noinline)) void blockedInHangWait() {
    library.guardThread();
    blockedStarted = true;
    char byte = 0;
    [[maybe_unused]] const ssize_t n = ::read(pipeEnds[0], &byte, 1);
}

// The block as the helper sees it, through this process's own descriptor of it.
std::string ownBlock() {
    for (int fd = 3; fd < 1024; ++fd) {
        char link[256] = {};
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        if (::readlink(path.c_str(), link, sizeof link - 1) > 0 &&
            std::strncmp(link, "/memfd:tandra-crash-block", 25) == 0) {
            std::string block(11936, '\0');
            if (::pread(fd, block.data(), block.size(), 0) == 11936) {
                return block;
            }
        }
    }
    return {};
}

void sayBlock(const char* what) {
    const std::string block = ownBlock();
    if (block.empty()) {
        say(std::string(what) + " no block");
        return;
    }
    std::int32_t armed = 0;
    std::memcpy(&armed, block.data() + 68, 4);
    say(std::string(what) + " armed " + std::to_string(armed) + " line " +
        std::to_string(std::strlen(block.data() + 2672)) + " name " +
        std::to_string(std::strlen(block.data() + 2152)));
}

// Each entry's answers to the edges of what it accepts, one line each.
void interfaceAnswers(const std::string& report, const std::string& dump) {
    const std::string longest(519, 'p');
    const std::string tooLong(520, 'p');
    say("set_log before install " + std::to_string(library.setLog(report.c_str(), dump.c_str(), "d")));
    say("install 520 " + std::to_string(library.install(("/" + tooLong).substr(0, 520).c_str(),
                                                        dump.c_str(), nullptr, 0)));
    say("install empty " + std::to_string(library.install("", dump.c_str(), nullptr, 0)));
    say("install null " + std::to_string(library.install(nullptr, dump.c_str(), nullptr, 0)));
    const std::string name(600, 'n');
    say("install 519 " + std::to_string(library.install(("/" + longest).substr(0, 519).c_str(),
                                                        dump.c_str(), name.c_str(), 0)));
    say("install again " + std::to_string(library.install(report.c_str(), dump.c_str(), nullptr, 0)));
    sayBlock("fresh");
    say("set_log 520 " + std::to_string(library.setLog(report.c_str(), ("/" + tooLong).c_str(), "d")));
    say("set_log " + std::to_string(library.setLog(report.c_str(), dump.c_str(), "d")));
    say("running " + std::to_string(library.helperRunning()));
    say("arm without a line " + std::to_string(library.setRecovery(1, nullptr)));
    sayBlock("unarmed");
    const std::string line4095(4095, 'c');
    say("arm 4095 " + std::to_string(library.setRecovery(1, line4095.c_str())));
    sayBlock("armed");
    const std::string line4096(4096, 'c');
    say("arm 4096 " + std::to_string(library.setRecovery(1, line4096.c_str())));
    sayBlock("refused");
    say("arm again " + std::to_string(library.setRecovery(1, nullptr)));
    sayBlock("rearmed");
    std::uint64_t kib = 9;
    std::uint32_t error = 9;
    const int empty = library.dumpHang("", 0, 1, &kib, &error);
    say("hang empty " + std::to_string(empty) + " " + std::to_string(kib) + " " +
        std::to_string(error));
    say("hang 520 " + std::to_string(library.dumpHang(("/" + tooLong).c_str(), 0, 1, nullptr, nullptr)));
    library.cleanEnd();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: tandra_crash_child <library> <mode> <report> <dump> ...\n");
        return 64;
    }
    const std::string mode = argv[2];
    if (mode == "record") {
        // The restarted program: what it was started with, for the test to read.
        std::ofstream out(argv[3]);
        for (int i = 0; i < argc; ++i) {
            out << argv[i] << '\n';
        }
        return 0;
    }
    void* handle = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 70;
    }
    resolve(handle, library.install, "tandra_crash_install");
    resolve(handle, library.setLog, "tandra_crash_set_log");
    resolve(handle, library.end, "tandra_crash_end");
    resolve(handle, library.setRecovery, "tandra_crash_set_recovery");
    resolve(handle, library.reportHere, "tandra_crash_report_here");
    resolve(handle, library.dumpHang, "tandra_crash_dump_hang");
    resolve(handle, library.guardThread, "tandra_crash_guard_thread");
    resolve(handle, library.cleanEnd, "tandra_crash_clean_end");
    resolve(handle, library.helperRunning, "tandra_crash_helper_running");
    const std::string dump = argv[4];
    const std::string dumpName = dump.substr(dump.rfind('/') + 1);
    if (mode == "interface") {
        say("helper 0");
        interfaceAnswers(argv[3], argv[4]);
        return 0;
    }
    if (library.install(argv[3], argv[4], dumpName.c_str(), 0) != 1) {
        return 71;
    }
    sayHelper();
    if (mode == "null-read-thread") {
        std::thread worker(crashingWorker);
        mainWaitsForWorker(worker);
    } else if (mode == "abort") {
        abortOnPurpose();
    } else if (mode == "overflow-thread") {
        std::thread worker(overflowingWorker);
        mainWaitsForWorker(worker);
    } else if (mode == "overflow-named-thread") {
        tandra::NamedThread worker("overflowing", overflowingNamedWorker);
        mainWaitsForNamedWorker(worker);
    } else if (mode == "two-threads") {
        std::thread first(writeThroughNullTogether);
        std::thread second(writeThroughNullTogether);
        mainWaitsForWorker(first);
        mainWaitsForWorker(second);
    } else if (mode == "report-here") {
        // argv[5]: the reason's length in bytes.
        const std::string reason(static_cast<std::size_t>(std::atol(argv[5])), 'r');
        const int first = library.reportHere(reason.c_str(), SIGABRT);
        const int second = library.reportHere("again", SIGABRT);
        say(std::to_string(first) + " " + std::to_string(second));
        ::_exit(1);
    } else if (mode == "report-reason") {
        // argv[5]: the reason, as a failure would word it.
        say(std::to_string(library.reportHere(argv[5], SIGABRT)));
        ::_exit(1);
    } else if (mode == "terminate") {
        std::set_terminate(reportTerminate);
        throwUncaught();
    } else if (mode == "end") {
        library.end("ended on purpose", 70);
    } else if (mode == "armed") {
        // argv[5]: the restart command line.
        say("armed " + std::to_string(library.setRecovery(1, argv[5])));
        std::thread worker(crashingWorker);
        mainWaitsForWorker(worker);
    } else if (mode == "wait") {
        say("ready");
        for (;;) {
            ::pause();
        }
    } else if (mode == "clean-end") {
        library.cleanEnd();
        ::_exit(3);
    } else if (mode == "plain-exit") {
        ::_exit(0);
    } else if (mode == "hang") {
        // argv[5]: the hang dump's path; argv[6]: the options.
        if (::pipe(pipeEnds) != 0) {
            return 72;
        }
        std::thread blocked(blockedInHangWait);
        while (!blockedStarted) {
            std::this_thread::yield();
        }
        std::uint64_t kib = 0;
        std::uint32_t error = 0;
        const int result = library.dumpHang(argv[5], 0, static_cast<std::uint32_t>(std::atoi(argv[6])),
                                            &kib, &error);
        say("hang " + std::to_string(result) + " " + std::to_string(kib) + " " +
            std::to_string(error));
        [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], "x", 1);
        blocked.join();
        library.cleanEnd();
        ::_exit(0);
    }
    return 65;
}
