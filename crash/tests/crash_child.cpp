// A program that loads the crash library as the studio does and then ends the way its command
// line asks: by a crash of one kind or another, a report of its own, a clean end, or by waiting
// to be killed.
//
//   tandra_crash_child <library> <mode> <report> <dump> [mode's arguments]
//
// Before it ends it prints "helper <pid>" (0 without one) and, for a hang dump, the answer.

#include "tandra_crash.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

struct Library {
    decltype(&tandra_crash_install) install;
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

__attribute__((noinline)) void writeThroughNullTogether() {
    library.guardThread();
    readyThreads.fetch_add(1);
    while (readyThreads.load() < 2) {
    }
    *static_cast<volatile int*>(nullptr) = 1;
}

__attribute__((noinline)) void abortOnPurpose() {
    std::abort();
}

int pipeEnds[2];
__attribute__((noinline)) void blockedInHangWait() {
    library.guardThread();
    char byte = 0;
    [[maybe_unused]] const ssize_t n = ::read(pipeEnds[0], &byte, 1);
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
    resolve(handle, library.setRecovery, "tandra_crash_set_recovery");
    resolve(handle, library.reportHere, "tandra_crash_report_here");
    resolve(handle, library.dumpHang, "tandra_crash_dump_hang");
    resolve(handle, library.guardThread, "tandra_crash_guard_thread");
    resolve(handle, library.cleanEnd, "tandra_crash_clean_end");
    resolve(handle, library.helperRunning, "tandra_crash_helper_running");
    const std::string dump = argv[4];
    const std::string dumpName = dump.substr(dump.rfind('/') + 1);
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
