// tandra-crash-helper: started by the crash library beside the studio, it waits for the studio's
// crash, its end or a request for a hang dump. On a crash it writes every thread's stack, waits
// for the library to finish its report, appends its line, ends a studio that doesn't end by
// itself and starts it again when the restart is armed.
//
//   tandra-crash-helper --studio <pidfd> <memfd> <crash> <crash-done> <hang-request> <hang-done>
//
// Exit codes: 2 for bad arguments, 3 for a block of another size or version, else 0.

#include "command_line.h"
#include "crash_block.h"
#include "helper_stacks.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace cb = tandra::crashblock;
namespace ch = tandra::crashhelper;

namespace {

struct Helper {
    int studio = -1;  // pidfd of the studio
    pid_t studioPid = 0;
    void* block = nullptr;
    int crashEvent = -1;
    int crashDoneEvent = -1;
    int hangRequestEvent = -1;
    int hangDoneEvent = -1;
    std::mutex dumpLock;  // a crash dump and a hang dump are never written at the same time
    std::atomic<int> hangRunning{0};
};
Helper helper;

bool testHook(const char* name) {
    const char* hooks = std::getenv("TANDRA_TEST_HOOKS");
    const char* value = std::getenv(name);
    return hooks != nullptr && hooks[0] != '\0' && value != nullptr && value[0] != '\0';
}

std::string blockText(std::size_t offset, std::size_t bytes) {
    const char* text = cb::at<const char>(helper.block, offset);
    return std::string(text, strnlen(text, bytes - 1));
}

// One line appended to the report, in one write; nothing when there is no report path.
void appendLine(const std::string& line) {
    const std::string path = blockText(cb::kReportPath, cb::kPathBytes);
    if (path.empty()) {
        return;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    [[maybe_unused]] const ssize_t n = ::write(fd, line.data(), line.size());
    ::close(fd);
}

bool studioEnded() {
    return cb::isSet(helper.studio);
}

bool waitStudioEnd(std::int64_t ms) {
    return cb::waitAny(&helper.studio, 1, ms) == 0;
}

// Through the pidfd, never by a pid another process may have by now. The exit status can't be
// chosen from outside: the studio ends by SIGKILL.
void endStudio() {
    ::syscall(SYS_pidfd_send_signal, helper.studio, SIGKILL, nullptr, 0);
}

pid_t pidOfPidfd(int pidfd) {
    const std::string path = "/proc/self/fdinfo/" + std::to_string(pidfd);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    char text[1024] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) {
        return 0;
    }
    const char* field = std::strstr(text, "Pid:");
    return field != nullptr ? static_cast<pid_t>(std::atol(field + 4)) : 0;
}

void restartStudio(std::uint64_t crashTime) {
    const std::string line = blockText(cb::kCommandLine, cb::kCommandLineBytes);
    if (cb::load(helper.block, cb::kRestartArmed) == 0 || line.empty()) {
        return;
    }
    std::vector<std::string> arguments = tandra::crashline::split(line);
    if (arguments.empty()) {
        return;
    }
    arguments.push_back("--crashed-at");
    arguments.push_back(std::to_string(crashTime));
    appendLine("restarted: Studio is being started again to go live again\n");
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        appendLine("restarted: not after all (Studio couldn't be started again: error " +
                   std::to_string(failed) + ")\n");
    }
}

void crashDump() {
    const std::string path = blockText(cb::kDumpPath, cb::kPathBytes);
    if (testHook("TANDRA_CRASH_HELPER_STALL")) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
        }
        for (;;) {
            ::pause();
        }
    }
    std::lock_guard lock(helper.dumpLock);
    const auto crashed = static_cast<pid_t>(*cb::at<std::uint32_t>(helper.block, cb::kThreadId));
    const ch::Written full = ch::writeLiveStacks(helper.studioPid, crashed, path);
    std::int32_t result = 3;
    if (full.error == 0) {
        *cb::at<std::uint64_t>(helper.block, cb::kDumpKib) = full.kib;
        result = 1;
    } else {
        const ch::Written reduced = ch::writeThreadsAndMap(helper.studioPid, path);
        *cb::at<std::uint32_t>(helper.block, cb::kFullError) = static_cast<std::uint32_t>(full.error);
        if (reduced.error == 0) {
            *cb::at<std::uint64_t>(helper.block, cb::kDumpKib) = reduced.kib;
            result = 2;
        } else {
            *cb::at<std::uint32_t>(helper.block, cb::kReducedError) =
                static_cast<std::uint32_t>(reduced.error);
        }
    }
    cb::exchange(helper.block, cb::kDumpResult, result);
}

void handleStudioCrash() {
    const std::int64_t start = cb::monotonicMs();
    std::uint64_t crashTime = *cb::at<std::uint64_t>(helper.block, cb::kCrashTime);
    if (crashTime == 0) {
        crashTime = cb::wallMs();
    }
    struct Done {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
    };
    auto done = std::make_shared<Done>();
    std::thread([done] {
        crashDump();
        std::lock_guard lock(done->mutex);
        done->done = true;
        done->changed.notify_all();
    }).detach();  // never stopped: a stuck dump ends with the process
    bool finished = false;
    {
        std::unique_lock lock(done->mutex);
        finished = done->changed.wait_for(lock, std::chrono::milliseconds(7000),
                                          [&] { return done->done; });
    }
    std::int32_t result = finished ? cb::load(helper.block, cb::kDumpResult) : 0;
    if (result == 0) {
        result = 4;
        cb::exchange(helper.block, cb::kDumpResult, 4);
    }
    while (cb::load(helper.block, cb::kReportFinished) != 1 &&
           cb::monotonicMs() - start < 9000 && !studioEnded()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    cb::ReportText line;
    const std::string name = blockText(cb::kDumpName, cb::kNameBytes);
    cb::composeDumpLine(line, result, name.c_str(), *cb::at<std::uint64_t>(helper.block, cb::kDumpKib),
                        *cb::at<std::uint32_t>(helper.block, cb::kFullError),
                        *cb::at<std::uint32_t>(helper.block, cb::kReducedError));
    appendLine(std::string(line.text, line.length));
    cb::setEvent(helper.crashDoneEvent);
    if (result == 4) {
        appendLine("ended: Studio was ended by its crash helper (the dump didn't finish)\n");
        endStudio();
    } else if (!waitStudioEnd(std::max<std::int64_t>(0, 9500 - (cb::monotonicMs() - start)))) {
        appendLine("ended: Studio was ended by its crash helper (it hadn't ended 9 s after its "
                   "crash)\n");
        endStudio();
    }
    waitStudioEnd(5000);
    restartStudio(crashTime);
}

void hangDump() {
    std::uint32_t snapshotError = 0;
    std::uint32_t dumpError = 0;
    std::uint64_t kib = 0;
    std::int32_t result = 3;
    {
        std::lock_guard lock(helper.dumpLock);
        const std::string path = blockText(cb::kHangPath, cb::kPathBytes);
        const std::uint32_t options = *cb::at<std::uint32_t>(helper.block, cb::kHangOptions);
        int error = 50;
        ch::SnapshotPtr snapshot;
        if (!testHook("TANDRA_CRASH_HELPER_HANG_FAIL_SNAPSHOT")) {
            snapshot = ch::takeSnapshot(helper.studioPid, error);
        }
        if (snapshot != nullptr) {
            *cb::at<std::uint32_t>(helper.block, cb::kHangFromSnapshot) = 1;
            const ch::Written written = ch::writeSnapshotStacks(*snapshot, path);
            result = written.error == 0 ? 1 : 3;
            kib = written.kib;
            dumpError = static_cast<std::uint32_t>(written.error);
        } else {
            snapshotError = static_cast<std::uint32_t>(error);
            if ((options & 1) != 0) {
                const ch::Written written = ch::writeLiveStacks(helper.studioPid, 0, path);
                result = written.error == 0 ? 2 : 3;
                kib = written.kib;
                dumpError = static_cast<std::uint32_t>(written.error);
            }
        }
    }
    *cb::at<std::uint32_t>(helper.block, cb::kHangSnapshotError) = snapshotError;
    *cb::at<std::uint64_t>(helper.block, cb::kHangKib) = kib;
    *cb::at<std::uint32_t>(helper.block, cb::kHangDumpError) = dumpError;
    cb::fence();
    cb::exchange(helper.block, cb::kHangResult, result);
    helper.hangRunning.store(0);
    cb::setEvent(helper.hangDoneEvent);
}

void startHangDump() {
    int idle = 0;
    if (!helper.hangRunning.compare_exchange_strong(idle, 1)) {
        return;  // the running dump will answer
    }
    *cb::at<std::uint32_t>(helper.block, cb::kHangFromSnapshot) = 0;
    try {
        std::thread(hangDump).detach();
    } catch (const std::system_error& error) {
        *cb::at<std::uint32_t>(helper.block, cb::kHangSnapshotError) =
            static_cast<std::uint32_t>(error.code().value());
        cb::exchange(helper.block, cb::kHangResult, 3);
        helper.hangRunning.store(0);
        cb::setEvent(helper.hangDoneEvent);
    }
}

bool parseHandle(const char* text, int& value) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long number = std::strtoull(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || number > 0x7fffffff) {
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

// Only the six descriptors stay, and none of them reaches a restarted studio.
void keepOnly(const int* handles, int count) {
    std::vector<int> keep(handles, handles + count);
    keep.insert(keep.end(), {0, 1, 2});
    std::sort(keep.begin(), keep.end());
    unsigned int next = 0;
    for (const int fd : keep) {
        if (static_cast<unsigned int>(fd) > next) {
            ::syscall(SYS_close_range, next, static_cast<unsigned int>(fd) - 1, 0);
        }
        next = static_cast<unsigned int>(fd) + 1;
    }
    ::syscall(SYS_close_range, next, ~0U, 0);
    for (int i = 0; i < count; ++i) {
        ::fcntl(handles[i], F_SETFD, FD_CLOEXEC);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 8 || std::strcmp(argv[1], "--studio") != 0) {
        return 2;
    }
    int handles[6];
    for (int i = 0; i < 6; ++i) {
        if (!parseHandle(argv[2 + i], handles[i])) {
            return 2;
        }
    }
    keepOnly(handles, 6);
    helper.studio = handles[0];
    helper.crashEvent = handles[2];
    helper.crashDoneEvent = handles[3];
    helper.hangRequestEvent = handles[4];
    helper.hangDoneEvent = handles[5];
    void* view = ::mmap(nullptr, cb::kSize, PROT_READ | PROT_WRITE, MAP_SHARED, handles[1], 0);
    if (view == MAP_FAILED) {
        return 3;
    }
    helper.block = view;
    if (*cb::at<std::uint32_t>(view, cb::kSizeField) != cb::kSize ||
        *cb::at<std::uint32_t>(view, cb::kVersionField) != cb::kVersion) {
        return 3;
    }
    helper.studioPid = pidOfPidfd(helper.studio);
    ::signal(SIGPIPE, SIG_IGN);
    for (;;) {
        const int waited[3] = {helper.crashEvent, helper.studio, helper.hangRequestEvent};
        const int which = cb::waitAny(waited, 3, -1);
        if (which == 2) {
            cb::resetEvent(helper.hangRequestEvent);
            startHangDump();
            continue;
        }
        if (which == 0) {
            handleStudioCrash();
            return 0;
        }
        if (which != 1) {
            return 0;
        }
        // The studio ended. Only its parent learns the status: an end it meant carries the word.
        if (*cb::at<std::uint32_t>(helper.block, cb::kCleanEnd) == cb::kCleanEndWord) {
            return 0;
        }
        if (cb::isSet(helper.crashEvent)) {
            handleStudioCrash();
            return 0;
        }
        const std::uint64_t now = cb::wallMs();
        appendLine("at " + std::to_string(now) +
                   "\ncrashed: Studio ended unexpectedly (status unknown)\n");
        restartStudio(now);
        return 0;
    }
}
