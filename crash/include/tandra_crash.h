#pragma once
// The crash library's C interface (libtandra-crash.so). The studio loads it at run time in a
// build without sanitizers: it installs signal handlers that write one readable report beside the
// session log, and starts `tandra-crash-helper`, which writes every thread's stack from outside
// the crashing process, ends a studio that doesn't end by itself and starts it again when asked.
//
// Texts are NUL-terminated UTF-8; a path of 520 bytes or more, or an empty one, is refused. No
// pointer is kept after a call returns. Any thread may call.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TANDRA_CRASH_EXPORT __attribute__((visibility("default")))

// 1 installed; 0 when already installed or a path is refused. `dump_name` may be null (empty).
// Installs the handlers of SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (and of SIGTERM, SIGINT
// and SIGHUP where they have none: such an end is meant), gives the calling thread its
// alternate signal stack and starts the crash helper. `flags` is kept; no bit means anything
// on Linux.
TANDRA_CRASH_EXPORT int tandra_crash_install(const char* report_path, const char* dump_path,
                                             const char* dump_name, uint32_t flags);
// 1 stored; 0 when not installed or a path is refused (the previous paths stay).
TANDRA_CRASH_EXPORT int tandra_crash_set_log(const char* report_path, const char* dump_path,
                                             const char* dump_name);
// Arms (nonzero) or disarms the restart after a crash. `command_line` (may be null: keep the
// stored one) is quoted by the Windows rules, at most 4095 bytes. 1 when a crash helper runs
// after the call.
TANDRA_CRASH_EXPORT int tandra_crash_set_recovery(int arm, const char* command_line);
// Writes the crash report for a fatal condition the caller ends the process for by itself; the
// crash helper treats the process as crashing. 1 when this call wrote it, 0 when a report was
// already written in this process.
TANDRA_CRASH_EXPORT uint8_t tandra_crash_report_here(const char* reason, uint32_t code);
// Writes the report and ends the process with `code` as its status. Never returns.
TANDRA_CRASH_EXPORT void tandra_crash_end(const char* reason, uint32_t code)
    __attribute__((noreturn));
// Asks the crash helper for every thread's stack, written to `path`: 0 not asked, 1 from a
// snapshot (the studio held only while its registers and stacks are copied), 2 from the live
// process (the snapshot failed and bit 0 of `options` allowed holding the studio), 3 not
// written, 4 no answer in time (or an earlier request is still unanswered).
TANDRA_CRASH_EXPORT int tandra_crash_dump_hang(const char* path, uint32_t thread_id,
                                               uint32_t options, uint64_t* size_kib,
                                               uint32_t* error);
// 1 when a crash helper was started and hasn't ended.
TANDRA_CRASH_EXPORT int tandra_crash_helper_running(void);
// Gives the calling thread its 64 KiB alternate signal stack, so that a stack overflow on it is
// reported too. Once per thread; the threads the studio starts call it first thing.
TANDRA_CRASH_EXPORT void tandra_crash_guard_thread(void);
// Marks the coming end of the process as intended: the crash helper then writes nothing.
TANDRA_CRASH_EXPORT void tandra_crash_clean_end(void);

#ifdef __cplusplus
}
#endif
