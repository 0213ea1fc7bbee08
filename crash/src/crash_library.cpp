// The crash library's install side: the paths, the shared block and its events, the crash
// helper's start and the watcher thread that finishes a report off the crashing thread.

#include "library_state.h"
#include "tandra_crash.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>

extern char** environ;

namespace tandra::crashlib {

namespace cb = crashblock;

State& state() {
    static State instance;
    return instance;
}

pid_t currentTid() {
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

void writeAll(int fd, const char* text, std::size_t length) {
    while (length > 0) {
        const std::size_t chunk = length < 65536 ? length : 65536;
        const ssize_t n = ::write(fd, text, chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        text += n;
        length -= static_cast<std::size_t>(n);
    }
}

bool helperRunning() {
    const int fd = state().helperPidfd;
    return fd >= 0 && !cb::isSet(fd);
}

namespace {

std::mutex hangLock;
bool hangPending = false;
std::mutex helperLock;

int pidfdOpen(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

void copyCrashPaths() {
    State& s = state();
    if (s.block == nullptr) {
        return;
    }
    const CrashPaths* paths = s.current.load();
    std::memcpy(cb::at<char>(s.block, cb::kReportPath), paths->report, sizeof paths->report);
    std::memcpy(cb::at<char>(s.block, cb::kDumpPath), paths->dump, sizeof paths->dump);
    std::memcpy(cb::at<char>(s.block, cb::kDumpName), paths->dumpName, sizeof paths->dumpName);
}

// Copies `text` cut to `bytes - 1`, always NUL-terminated.
void copyCut(char* to, std::size_t bytes, const char* text) {
    const std::size_t length = ::strnlen(text, bytes - 1);
    std::memcpy(to, text, length);
    to[length] = '\0';
}

bool pathAccepted(const char* path) {
    if (path == nullptr) {
        return false;
    }
    const std::size_t length = std::strlen(path);
    return length >= 1 && length <= cb::kMaxPath;
}

bool storeCrashPaths(const char* report, const char* dump, const char* dumpName) {
    if (!pathAccepted(report) || !pathAccepted(dump)) {
        return false;
    }
    State& s = state();
    CrashPaths* next = s.current.load() == &s.paths[0] ? &s.paths[1] : &s.paths[0];
    *next = CrashPaths{};
    std::memcpy(next->report, report, std::strlen(report));
    std::memcpy(next->dump, dump, std::strlen(dump));
    if (dumpName != nullptr) {
        copyCut(next->dumpName, sizeof next->dumpName, dumpName);
    }
    s.current.exchange(next);
    copyCrashPaths();
    return true;
}

int newEvent() {
    return ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

bool createCrashBlock() {
    State& s = state();
    s.memfd = ::memfd_create("tandra-crash-block", MFD_CLOEXEC);
    if (s.memfd < 0 || ::ftruncate(s.memfd, cb::kSize) != 0) {
        return false;
    }
    void* view = ::mmap(nullptr, cb::kSize, PROT_READ | PROT_WRITE, MAP_SHARED, s.memfd, 0);
    if (view == MAP_FAILED) {
        return false;
    }
    std::memset(view, 0, cb::kSize);
    *cb::at<std::uint32_t>(view, cb::kSizeField) = cb::kSize;
    *cb::at<std::uint32_t>(view, cb::kVersionField) = cb::kVersion;
    *cb::at<std::uint64_t>(view, cb::kLibraryBase) = s.libraryBase;
    s.block = view;
    s.crashEvent = newEvent();
    s.crashDoneEvent = newEvent();
    s.hangRequestEvent = newEvent();
    s.hangDoneEvent = newEvent();
    s.selfPidfd = ::fcntl(pidfdOpen(::getpid()), F_DUPFD_CLOEXEC, 3);
    return s.crashEvent >= 0 && s.crashDoneEvent >= 0 && s.hangRequestEvent >= 0 &&
           s.hangDoneEvent >= 0 && s.selfPidfd >= 0;
}

bool startCrashHelper() {
    std::lock_guard lock(helperLock);
    State& s = state();
    if (helperRunning()) {
        return true;
    }
    if (s.helperPidfd >= 0) {
        ::close(s.helperPidfd);
        s.helperPidfd = -1;
        ::waitpid(s.helperPid, nullptr, WNOHANG);  // ours: no zombie is left
        s.helperPid = 0;
    }
    struct stat info {};
    if (s.block == nullptr || s.helperPath[0] == '\0' || ::stat(s.helperPath, &info) != 0) {
        return false;
    }
    cb::exchange(s.block, cb::kDumpResult, 0);
    for (const int fd : {s.crashEvent, s.crashDoneEvent, s.hangRequestEvent, s.hangDoneEvent}) {
        cb::resetEvent(fd);
    }
    {
        std::lock_guard hang(hangLock);
        hangPending = false;
    }
    const int handles[6] = {s.selfPidfd,     s.memfd,           s.crashEvent,
                            s.crashDoneEvent, s.hangRequestEvent, s.hangDoneEvent};
    char numbers[6][24];
    char* argv[9] = {s.helperPath, const_cast<char*>("--studio")};
    for (int i = 0; i < 6; ++i) {
        std::snprintf(numbers[i], sizeof numbers[i], "%d", handles[i]);
        argv[2 + i] = numbers[i];
    }
    argv[8] = nullptr;
    // The six descriptors kept as they are (a dup2 onto itself clears close-on-exec); the helper
    // closes every other one it inherits.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const int fd : handles) {
        posix_spawn_file_actions_adddup2(&actions, fd, fd);
    }
    // It writes nothing, and holds none of the studio's pipes (a log capture's among them).
    for (const int fd : {0, 1, 2}) {
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    }
    // Its own process group, so that an interrupt meant for the studio's terminal leaves it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                              POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, s.helperPath, &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        return false;
    }
    s.helperPid = pid;
    s.helperPidfd = ::fcntl(pidfdOpen(pid), F_DUPFD_CLOEXEC, 3);
    // The helper may attach to this process (Yama's restricted ptrace allows only ancestors).
    ::prctl(PR_SET_PTRACER, static_cast<unsigned long>(pid), 0, 0, 0);
    return s.helperPidfd >= 0;
}

void* crashWatcherThread(void*) {
    State& s = state();
    s.watcherTid.store(currentTid());
    cb::waitAny(&s.watchStart, 1, -1);
    const int fd = ::open(s.current.load()->report, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
        writeModuleList(fd);
        ::close(fd);
    }
    if (s.block != nullptr) {
        cb::exchange(s.block, cb::kReportFinished, 1);
    }
    cb::setEvent(s.reportDone);
    cb::waitAny(&s.stderrStart, 1, -1);
    writeAll(2, s.stderrText.text, s.stderrText.length);
    writeAll(2, s.dumpLine.text, s.dumpLine.length);
    cb::setEvent(s.stderrDone);
    return nullptr;
}

void startWatcher() {
    State& s = state();
    s.watchStart = newEvent();
    s.reportDone = newEvent();
    s.stderrStart = newEvent();
    s.stderrDone = newEvent();
    if (s.watchStart < 0 || s.reportDone < 0 || s.stderrStart < 0 || s.stderrDone < 0) {
        return;
    }
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    // The crash signals stay with the studio's threads.
    sigset_t blocked;
    sigset_t previous;
    sigfillset(&blocked);
    pthread_sigmask(SIG_SETMASK, &blocked, &previous);
    pthread_t thread;
    if (pthread_create(&thread, &attributes, crashWatcherThread, nullptr) == 0) {
        pthread_setname_np(thread, "tandra-crash");
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    pthread_attr_destroy(&attributes);
}

void findImages() {
    State& s = state();
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&tandra_crash_install), &info) != 0) {
        s.libraryBase = reinterpret_cast<std::uint64_t>(info.dli_fbase);
        // Pinned: the library is never unloaded after the install.
        ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        // The helper beside the library.
        const char* slash = std::strrchr(info.dli_fname, '/');
        static constexpr char kHelper[] = "tandra-crash-helper";
        if (slash != nullptr) {
            const std::size_t folder = static_cast<std::size_t>(slash - info.dli_fname) + 1;
            if (folder + sizeof kHelper - 1 <= cb::kMaxPath) {
                std::memcpy(s.helperPath, info.dli_fname, folder);
                std::memcpy(s.helperPath + folder, kHelper, sizeof kHelper);
            }
        }
    }
    const ssize_t n = ::readlink("/proc/self/exe", s.programPath, sizeof s.programPath - 1);
    if (n > 0) {
        s.programPath[n] = '\0';
        const char* slash = std::strrchr(s.programPath, '/');
        copyCut(s.programName, sizeof s.programName, slash != nullptr ? slash + 1 : s.programPath);
    }
}

}  // namespace

}  // namespace tandra::crashlib

using namespace tandra::crashlib;
namespace cb = tandra::crashblock;

extern "C" {

int tandra_crash_install(const char* report_path, const char* dump_path, const char* dump_name,
                         uint32_t flags) {
    State& s = state();
    if (s.installed.exchange(1) != 0) {
        return 0;
    }
    if (!storeCrashPaths(report_path, dump_path, dump_name)) {
        s.installed.store(0);
        return 0;
    }
    s.flags = flags;
    findImages();
    warmCrashPath();
    startWatcher();
    if (createCrashBlock()) {
        copyCrashPaths();
        startCrashHelper();
    }
    installHandlers();
    tandra_crash_guard_thread();
    return 1;
}

int tandra_crash_set_log(const char* report_path, const char* dump_path, const char* dump_name) {
    if (state().installed.load() == 0) {
        return 0;
    }
    return storeCrashPaths(report_path, dump_path, dump_name) ? 1 : 0;
}

int tandra_crash_set_recovery(int arm, const char* command_line) {
    State& s = state();
    if (s.installed.load() == 0 || s.block == nullptr) {
        return 0;
    }
    cb::exchange(s.block, cb::kRestartArmed, 0);
    cb::fence();
    char* stored = cb::at<char>(s.block, cb::kCommandLine);
    if (command_line != nullptr) {
        const std::size_t length = std::strlen(command_line);
        if (length > cb::kMaxCommandLine) {
            return 0;
        }
        std::memcpy(stored, command_line, length + 1);
    }
    const bool running = startCrashHelper();
    cb::fence();
    if (arm != 0 && stored[0] != '\0') {
        cb::exchange(s.block, cb::kRestartArmed, 1);
    }
    return running ? 1 : 0;
}

int tandra_crash_helper_running(void) {
    return helperRunning() ? 1 : 0;
}

void tandra_crash_clean_end(void) {
    State& s = state();
    if (s.block != nullptr) {
        cb::exchange(s.block, cb::kCleanEnd, static_cast<std::int32_t>(cb::kCleanEndWord));
    }
}

int tandra_crash_dump_hang(const char* path, uint32_t thread_id, uint32_t options,
                           uint64_t* size_kib, uint32_t* error) {
    if (size_kib != nullptr) {
        *size_kib = 0;
    }
    if (error != nullptr) {
        *error = 0;
    }
    State& s = state();
    if (s.installed.load() == 0 || s.block == nullptr || s.hangRequestEvent < 0 ||
        s.hangDoneEvent < 0 || !pathAccepted(path)) {
        return 0;
    }
    std::lock_guard lock(hangLock);
    if (!helperRunning()) {
        return 0;
    }
    if (hangPending) {
        if (!cb::isSet(s.hangDoneEvent)) {
            return 4;
        }
        cb::resetEvent(s.hangDoneEvent);  // the late answer, consumed
        hangPending = false;
    }
    std::memcpy(cb::at<char>(s.block, cb::kHangPath), path, std::strlen(path) + 1);
    *cb::at<std::uint32_t>(s.block, cb::kHangThread) = thread_id;
    *cb::at<std::uint32_t>(s.block, cb::kHangOptions) = options;
    std::memset(cb::at<char>(s.block, cb::kHangSnapshotError), 0, cb::kSize - cb::kHangSnapshotError);
    cb::exchange(s.block, cb::kHangResult, 0);
    cb::fence();
    cb::setEvent(s.hangRequestEvent);
    const int waited[2] = {s.hangDoneEvent, s.helperPidfd};
    const int which = cb::waitAny(waited, 2, 15000);
    if (which == 0) {
        cb::resetEvent(s.hangDoneEvent);
        const int result = cb::load(s.block, cb::kHangResult);
        if (size_kib != nullptr) {
            *size_kib = *cb::at<std::uint64_t>(s.block, cb::kHangKib);
        }
        if (error != nullptr) {
            const std::uint32_t dumpError = *cb::at<std::uint32_t>(s.block, cb::kHangDumpError);
            *error = dumpError != 0 ? dumpError
                                    : *cb::at<std::uint32_t>(s.block, cb::kHangSnapshotError);
        }
        return result;
    }
    if (which < 0 && helperRunning()) {
        hangPending = true;
        return 4;
    }
    return 3;
}

}  // extern "C"
