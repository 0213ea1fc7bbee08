#pragma once
// The block of memory the crash library and the crash helper share (a memfd of 11936 bytes,
// little-endian, zero-filled at creation) and the eventfds beside it. Texts in the block are
// NUL-terminated UTF-8. The helper writes only the result fields (40-63, 11912-11935); everything
// else is the library's.

#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tandra::crashblock {

inline constexpr std::uint32_t kSize = 11936;
inline constexpr std::uint32_t kVersion = 2;
inline constexpr std::uint32_t kCleanEndWord = 0x444e4521;  // "!END"

// Field offsets.
inline constexpr std::size_t kSizeField = 0;
inline constexpr std::size_t kVersionField = 4;
inline constexpr std::size_t kThreadId = 8;
inline constexpr std::size_t kCode = 12;         // the signal (or the code a report was given)
inline constexpr std::size_t kContext = 16;      // address of the crash's ucontext, 0 without
inline constexpr std::size_t kCrashTime = 24;    // ms since 1970
inline constexpr std::size_t kLibraryBase = 32;
inline constexpr std::size_t kDumpResult = 40;   // 0 none, 1 full, 2 reduced, 3 not written, 4 late
inline constexpr std::size_t kFullError = 44;
inline constexpr std::size_t kReducedError = 48;
inline constexpr std::size_t kCleanEnd = 52;     // kCleanEndWord once the end is intended
inline constexpr std::size_t kDumpKib = 56;
inline constexpr std::size_t kReportFinished = 64;
inline constexpr std::size_t kRestartArmed = 68;
inline constexpr std::size_t kReportPath = 72;
inline constexpr std::size_t kDumpPath = 1112;
inline constexpr std::size_t kPathBytes = 1040;
inline constexpr std::size_t kDumpName = 2152;
inline constexpr std::size_t kNameBytes = 520;
inline constexpr std::size_t kCommandLine = 2672;
inline constexpr std::size_t kCommandLineBytes = 8192;
inline constexpr std::size_t kHangThread = 10864;
inline constexpr std::size_t kHangOptions = 10868;
inline constexpr std::size_t kHangPath = 10872;
inline constexpr std::size_t kHangResult = 11912;
inline constexpr std::size_t kHangSnapshotError = 11916;
inline constexpr std::size_t kHangDumpError = 11920;
inline constexpr std::size_t kHangFromSnapshot = 11924;
inline constexpr std::size_t kHangKib = 11928;

// Refused lengths: 520 bytes and more of a path, 4096 and more of the command line.
inline constexpr std::size_t kMaxPath = 519;
inline constexpr std::size_t kMaxCommandLine = 4095;

template <typename T>
T* at(void* block, std::size_t offset) {
    return reinterpret_cast<T*>(static_cast<unsigned char*>(block) + offset);
}

// The 32-bit fields both sides touch, through atomic exchange only.
inline std::int32_t exchange(void* block, std::size_t offset, std::int32_t value) {
    return __atomic_exchange_n(at<std::int32_t>(block, offset), value, __ATOMIC_SEQ_CST);
}
inline std::int32_t load(void* block, std::size_t offset) {
    return __atomic_load_n(at<std::int32_t>(block, offset), __ATOMIC_SEQ_CST);
}
inline void fence() {
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

// Events are eventfds. A manual-reset event stays set until reset: waiters only poll it. An
// auto-reset event is consumed by the one wait that sees it.
inline void setEvent(int fd) {
    const std::uint64_t one = 1;
    while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}
inline void resetEvent(int fd) {
    std::uint64_t value = 0;
    while (::read(fd, &value, sizeof value) < 0 && errno == EINTR) {
    }
}

inline std::int64_t monotonicMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
inline std::uint64_t wallMs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000 +
           static_cast<std::uint64_t>(now.tv_nsec / 1000000);
}

// Waits up to `ms` (negative: without limit) for the first readable descriptor of `fds`, in
// their order; -1 on time-out or failure. Signals that interrupt the wait don't end it.
inline int waitAny(const int* fds, int count, std::int64_t ms) {
    pollfd polls[4];
    for (int i = 0; i < count; ++i) {
        polls[i] = {fds[i], POLLIN, 0};
    }
    const std::int64_t end = monotonicMs() + ms;
    for (;;) {
        const std::int64_t left = ms < 0 ? -1 : end - monotonicMs();
        if (ms >= 0 && left < 0) {
            return -1;
        }
        const int ready = ::poll(polls, static_cast<nfds_t>(count), static_cast<int>(left));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return -1;
        }
        for (int i = 0; i < count; ++i) {
            if (polls[i].revents != 0) {
                return i;
            }
        }
    }
}
inline bool isSet(int fd) {
    return waitAny(&fd, 1, 0) == 0;
}

// A fixed text of at most 4095 bytes, always NUL-terminated; appending past it stops silently.
// Numbers are formatted by hand: the crash path uses no formatting routine of the runtime.
struct ReportText {
    static constexpr std::size_t kCapacity = 4096;
    char text[kCapacity] = {};
    std::size_t length = 0;

    void clear() {
        length = 0;
        text[0] = '\0';
    }
    void append(const char* s, std::size_t n) {
        for (std::size_t i = 0; i < n && s[i] != '\0'; ++i) {
            if (length + 1 >= kCapacity) {
                return;
            }
            text[length++] = s[i];
        }
        text[length] = '\0';
    }
    void append(const char* s) { append(s, static_cast<std::size_t>(-1)); }
    void decimal(std::uint64_t value) {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        char out[24];
        for (int i = 0; i < n; ++i) {
            out[i] = digits[n - 1 - i];
        }
        append(out, static_cast<std::size_t>(n));
    }
    // "0x" and lowercase digits without leading zeros ("0x0" for zero).
    void hex(std::uint64_t value) {
        static constexpr char kDigits[] = "0123456789abcdef";
        char out[20] = {'0', 'x'};
        int n = 2;
        bool started = false;
        for (int shift = 60; shift >= 0; shift -= 4) {
            const unsigned digit = static_cast<unsigned>((value >> shift) & 0xf);
            if (digit != 0 || started || shift == 0) {
                out[n++] = kDigits[digit];
                started = true;
            }
        }
        append(out, static_cast<std::size_t>(n));
    }
};

// The crash helper's line for a dump result; the library composes the same one for standard
// error. The "dump" is the text file of every thread's stack beside the log.
inline void composeDumpLine(ReportText& line, std::int32_t result, const char* name,
                            std::uint64_t kib, std::uint32_t fullError,
                            std::uint32_t reducedError) {
    line.clear();
    switch (result) {
        case 1:
            line.append("crash dump: ");
            line.append(name);
            line.append(" (");
            line.decimal(kib);
            line.append(" KB)\n");
            break;
        case 2:
            line.append("crash dump: ");
            line.append(name);
            line.append(" (");
            line.decimal(kib);
            line.append(" KB, threads and memory map only: the full one failed with error ");
            line.decimal(fullError);
            line.append(")\n");
            break;
        case 3:
            line.append("crash dump: not written (error ");
            line.decimal(fullError);
            line.append(", then ");
            line.decimal(reducedError);
            line.append(")\n");
            break;
        default:
            line.append("crash dump: timed out after 7 s (");
            line.append(name);
            line.append(" is incomplete)\n");
            break;
    }
}

}  // namespace tandra::crashblock
