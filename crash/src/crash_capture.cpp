// The crash path: the signal handlers, the ring of recent signals, the one report, its hand-over
// to the crash helper and the end of the process. Everything here runs in a signal handler: no
// allocation, no formatting routine of the runtime, only system calls on static storage.

#include "library_state.h"
#include "memory_map.h"
#include "tandra_crash.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstring>

namespace tandra::crashlib {

namespace cb = crashblock;

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kAltStackBytes = 64 * 1024;

struct RecentSignal {
    std::atomic<std::uint32_t> sequence{0};
    std::uint32_t code = 0;
    std::uint32_t threadId = 0;
    std::uint64_t timeMs = 0;
    std::uint64_t address = 0;
    std::uint64_t base = 0;
    char name[128] = {};
};
RecentSignal ring[8];
std::atomic<std::uint32_t> ringCounter{0};

constexpr int kMaxFrames = 62;
void* frames[kMaxFrames];

const char* signalName(std::uint32_t code) {
    switch (code) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        case SIGTRAP: return "SIGTRAP";
        case SIGSYS: return "SIGSYS";
        default: return nullptr;
    }
}

std::uint64_t instructionPointer(const ucontext_t* context) {
#if defined(__x86_64__)
    return context != nullptr ? static_cast<std::uint64_t>(context->uc_mcontext.gregs[REG_RIP]) : 0;
#elif defined(__aarch64__)
    return context != nullptr ? context->uc_mcontext.pc : 0;
#else
    return 0;
#endif
}

// Place of an address: "file+0xoffset", or the address "(in no module)".
void appendPlace(cb::ReportText& text, std::uint64_t address) {
    std::uint64_t base = 0;
    char name[256];
    if (crashmap::moduleOf(address, base, name, sizeof name) && name[0] != '\0') {
        text.append(name);
        text.append("+");
        text.hex(address - base);
        return;
    }
    text.hex(address);
    text.append(" (in no module)");
}

// "signal 11 (SIGSEGV reading 0x0)"; a signal without a name has no parentheses.
void appendDescription(cb::ReportText& text, int signal, const siginfo_t* info,
                       const ucontext_t* context) {
    text.append("signal ");
    text.decimal(static_cast<std::uint64_t>(signal));
    const char* name = signalName(static_cast<std::uint32_t>(signal));
    if (name == nullptr) {
        return;
    }
    text.append(" (");
    text.append(name);
    if (info != nullptr && (signal == SIGSEGV || signal == SIGBUS) && info->si_code > 0) {
        const char* access = " at ";
#if defined(__x86_64__)
        if (signal == SIGSEGV && context != nullptr) {
            const auto fault = static_cast<std::uint64_t>(context->uc_mcontext.gregs[REG_ERR]);
            access = (fault & 0x10) != 0 ? " executing " : (fault & 0x2) != 0 ? " writing "
                                                                              : " reading ";
        }
#endif
        text.append(access);
        text.hex(reinterpret_cast<std::uint64_t>(info->si_addr));
    }
    text.append(")");
}

void recordSignal(int signal, const ucontext_t* context) {
    const std::uint32_t n = ringCounter.fetch_add(1) + 1;
    RecentSignal& entry = ring[n % 8];
    entry.sequence.exchange(0);
    entry.code = static_cast<std::uint32_t>(signal);
    entry.threadId = static_cast<std::uint32_t>(currentTid());
    entry.timeMs = cb::wallMs();
    entry.address = instructionPointer(context);
    entry.base = 0;
    entry.name[0] = '\0';
    crashmap::lockMap();
    crashmap::readSnapshot();
    crashmap::moduleOf(entry.address, entry.base, entry.name, sizeof entry.name);
    crashmap::unlockMap();
    entry.sequence.exchange(n);
}

void appendRecentSignals(cb::ReportText& text) {
    const std::uint32_t counter = ringCounter.load();
    if (counter == 0) {
        return;
    }
    text.append("signals raised just before (oldest first):\n");
    for (std::uint32_t i = counter > 7 ? counter - 7 : 1; i <= counter; ++i) {
        const RecentSignal& entry = ring[i % 8];
        if (entry.sequence.load() != i) {
            continue;  // overwritten, or being written
        }
        text.append("  signal ");
        text.decimal(entry.code);
        if (const char* name = signalName(entry.code)) {
            text.append(" (");
            text.append(name);
            text.append(")");
        }
        text.append(" at ");
        if (entry.base != 0 && entry.name[0] != '\0') {
            text.append(entry.name);
            text.append("+");
            text.hex(entry.address - entry.base);
        } else {
            text.hex(entry.address);
        }
        text.append(" on thread ");
        text.decimal(entry.threadId);
        text.append(", ");
        text.decimal(entry.timeMs);
        text.append("\n");
    }
}

// The reporting thread's own stack, from the unwinder warmed at install.
void appendStack(cb::ReportText& text) {
    const int count = ::backtrace(frames, kMaxFrames);
    if (count <= 0) {
        return;
    }
    text.append("stack of the crashing thread (innermost first):\n");
    for (int i = 0; i < count; ++i) {
        text.append("  #");
        text.decimal(static_cast<std::uint64_t>(i));
        text.append(" ");
        appendPlace(text, reinterpret_cast<std::uint64_t>(frames[i]));
        text.append("\n");
    }
}

void handOverCrash(const ucontext_t* context, std::uint32_t code) {
    State& s = state();
    const int fd = ::open(s.current.load()->report, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
        writeAll(fd, s.report.text, s.report.length);
        ::close(fd);
    }
    s.stderrText.clear();
    const char* newline = std::strchr(s.report.text, '\n');
    s.stderrText.append(newline != nullptr ? newline + 1 : s.report.text);
    bool handedOver = false;
    if (s.block != nullptr && s.crashEvent >= 0 && s.crashDoneEvent >= 0 && helperRunning()) {
        *cb::at<std::uint32_t>(s.block, cb::kThreadId) = static_cast<std::uint32_t>(currentTid());
        *cb::at<std::uint32_t>(s.block, cb::kCode) = code;
        *cb::at<std::uint64_t>(s.block, cb::kContext) = reinterpret_cast<std::uint64_t>(context);
        *cb::at<std::uint64_t>(s.block, cb::kCrashTime) = cb::wallMs();
        cb::fence();
        cb::setEvent(s.crashEvent);
        handedOver = true;
    }
    if (s.watchStart >= 0 && s.reportDone >= 0) {
        cb::setEvent(s.watchStart);
        cb::waitAny(&s.reportDone, 1, 2000);
    }
    if (handedOver) {
        const int waited[2] = {s.crashDoneEvent, s.helperPidfd};
        cb::waitAny(waited, 2, 7500);
        cb::composeDumpLine(s.dumpLine, cb::load(s.block, cb::kDumpResult),
                            s.current.load()->dumpName,
                            *cb::at<std::uint64_t>(s.block, cb::kDumpKib),
                            *cb::at<std::uint32_t>(s.block, cb::kFullError),
                            *cb::at<std::uint32_t>(s.block, cb::kReducedError));
    } else {
        s.dumpLine.clear();
        s.dumpLine.append("crash dump: not written (the crash helper wasn't running)\n");
        const int again =
            ::open(s.current.load()->report, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (again >= 0) {
            writeAll(again, s.dumpLine.text, s.dumpLine.length);
            ::close(again);
        }
    }
    if (s.stderrStart >= 0 && s.stderrDone >= 0) {
        cb::setEvent(s.stderrStart);
        cb::waitAny(&s.stderrDone, 1, 500);
    }
}

// True when this call wrote the report (the first in the process).
bool writeCrashReport(int signal, const siginfo_t* info, const ucontext_t* context,
                      const char* reason, std::uint32_t code) {
    State& s = state();
    if (s.reportOnce.exchange(1) != 0) {
        return false;
    }
    s.reportingTid.store(currentTid());
    crashmap::lockMap();
    crashmap::readSnapshot();
    s.report.clear();
    s.report.append("at ");
    s.report.decimal(cb::wallMs());
    s.report.append("\ncrashed: ");
    if (reason != nullptr) {
        s.report.append(reason);
        if (context != nullptr) {
            s.report.append(" at ");
            appendPlace(s.report, instructionPointer(context));
        }
    } else if (signal != 0) {
        appendDescription(s.report, signal, info, context);
        s.report.append(" at ");
        appendPlace(s.report, instructionPointer(context));
    }
    s.report.append(" on thread ");
    s.report.decimal(static_cast<std::uint64_t>(currentTid()));
    s.report.append("\n");
    appendRecentSignals(s.report);
    appendStack(s.report);
    crashmap::unlockMap();
    handOverCrash(context, code);
    return true;
}

[[noreturn]] void parkForever() {
    for (;;) {
        ::pause();
    }
}

// Ends the process: by the signal itself with its default action when the code is one, so the
// parent sees how the studio died; else with the code as exit status.
[[noreturn]] void endProcess(std::uint32_t code) {
    if (code > 0 && code < 65) {
        const int signal = static_cast<int>(code);
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
        sigset_t unblock;
        sigemptyset(&unblock);
        sigaddset(&unblock, signal);
        ::syscall(SYS_tgkill, ::getpid(), currentTid(), signal);
        ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    }
    ::_exit(static_cast<int>(code & 0xff));
}

void onCrashSignal(int signal, siginfo_t* info, void* rawContext) {
    State& s = state();
    const auto* context = static_cast<const ucontext_t*>(rawContext);
    const pid_t tid = currentTid();
    if (tid == s.watcherTid.load() || tid == s.reportingTid.load()) {
        // A fault while finishing the report, or the abort that follows a report made here.
        endProcess(static_cast<std::uint32_t>(signal));
    }
    recordSignal(signal, context);
    if (!writeCrashReport(signal, info, context, nullptr, static_cast<std::uint32_t>(signal))) {
        if (s.reportingTid.load() == tid) {
            endProcess(static_cast<std::uint32_t>(signal));
        }
        parkForever();  // another thread is reporting and will end the process
    }
    endProcess(static_cast<std::uint32_t>(signal));
}

// An end asked for from outside (logout, a terminal's interrupt, kill): meant, so the helper
// writes nothing; the process then ends by the signal as it would have.
void onEndSignal(int signal) {
    State& s = state();
    if (s.block != nullptr) {
        cb::exchange(s.block, cb::kCleanEnd, static_cast<std::int32_t>(cb::kCleanEndWord));
    }
    endProcess(static_cast<std::uint32_t>(signal));
}

}  // namespace

void installHandlers() {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction previous {};
        // Only where nobody has a handler of their own.
        if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL ||
            (previous.sa_flags & SA_SIGINFO) != 0) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = onEndSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
    for (const int signal : kSignals) {
        struct sigaction action {};
        action.sa_sigaction = onCrashSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        for (const int other : kSignals) {
            sigaddset(&action.sa_mask, other);
        }
        ::sigaction(signal, &action, nullptr);
    }
}

void warmCrashPath() {
    // The first backtrace loads the unwinder, which allocates: never on the crash path.
    ::backtrace(frames, kMaxFrames);
}

namespace {

struct ModuleWalk {
    int fd;
    crashmap::Region firstCopy;  // the first region of the module being collected
    std::uint64_t end;
    bool any;
};

void writeModuleLine(const ModuleWalk& walk) {
    cb::ReportText& line = *[] {
        static cb::ReportText text;
        return &text;
    }();
    line.clear();
    line.append("  ");
    line.hex(walk.firstCopy.start);
    line.append(" ");
    line.hex(walk.end - walk.firstCopy.start);
    line.append(" ");
    line.append(walk.firstCopy.path, walk.firstCopy.pathLength);
    const char* program = state().programPath;
    if (program[0] != '\0' && std::strlen(program) == walk.firstCopy.pathLength &&
        std::strncmp(program, walk.firstCopy.path, walk.firstCopy.pathLength) == 0) {
        line.append("  <- Studio");
    }
    line.append("\n");
    writeAll(walk.fd, line.text, line.length);
}

bool visitModule(const crashmap::Region& region, void* context) {
    auto& walk = *static_cast<ModuleWalk*>(context);
    if (region.pathLength == 0 || region.path[0] != '/') {
        return true;
    }
    const bool same = walk.any && walk.firstCopy.pathLength == region.pathLength &&
                      std::strncmp(walk.firstCopy.path, region.path, region.pathLength) == 0;
    if (!same) {
        if (walk.any) {
            writeModuleLine(walk);
        }
        walk.firstCopy = region;
        walk.any = true;
    }
    walk.end = region.end;
    return true;
}

}  // namespace

void writeModuleList(int fd) {
    static constexpr char kHeader[] = "modules mapped now (base, size, file; from the memory map):\n";
    writeAll(fd, kHeader, sizeof kHeader - 1);
    crashmap::lockMap();
    crashmap::readSnapshot();
    ModuleWalk walk{fd, {}, 0, false};
    crashmap::forEachRegion(visitModule, &walk);
    if (walk.any) {
        writeModuleLine(walk);
    }
    crashmap::unlockMap();
}

}  // namespace tandra::crashlib

using namespace tandra::crashlib;

extern "C" {

uint8_t tandra_crash_report_here(const char* reason, uint32_t code) {
    ucontext_t context;
    ::getcontext(&context);
    return writeCrashReport(0, nullptr, &context, reason, code) ? 1 : 0;
}

void tandra_crash_end(const char* reason, uint32_t code) {
    ucontext_t context;
    ::getcontext(&context);
    if (writeCrashReport(0, nullptr, &context, reason, code)) {
        endProcess(code);
    }
    parkForever();
}

void tandra_crash_guard_thread(void) {
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) {
        return;  // this thread has one
    }
    // A guard page below, so that a handler running out of it faults instead of writing on.
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    void* memory = ::mmap(nullptr, kAltStackBytes + page, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED) {
        return;
    }
    ::mprotect(memory, page, PROT_NONE);
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(memory) + page;
    stack.ss_size = kAltStackBytes;
    stack.ss_flags = 0;
    if (::sigaltstack(&stack, nullptr) != 0) {
        ::munmap(memory, kAltStackBytes + page);
    }
}

}  // extern "C"
