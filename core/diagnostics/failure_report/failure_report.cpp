#include "diagnostics/failure_report/failure_report.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>

namespace tandra {

namespace {

std::atomic<LogHook> log_hook{nullptr};
std::atomic<uint64_t> reports_in_progress{0};
std::once_flag installed;
std::terminate_handler previous_handler = nullptr;

void write_standard_error(std::string_view text) {
    (void)std::fwrite(text.data(), 1, text.size(), stderr);
}

[[noreturn]] void on_terminate() {
    report_failure(current_failure());
    if (previous_handler) {
        previous_handler();
    }
    std::abort();
}

}  // namespace

void set_log_hook(LogHook hook) {
    log_hook.store(hook);
    std::call_once(installed, [] { previous_handler = std::set_terminate(on_terminate); });
}

LogHook current_log_hook() { return log_hook.load(); }

std::string failure_message(const Failure& failure) {
    return failure.message ? *failure.message : "(a panic without a message)";
}

void report_failure(const Failure& failure,
                    const std::function<void(std::string_view)>& standard_error) {
    if (reports_in_progress.fetch_add(1) != 0) {
        reports_in_progress.fetch_sub(1);
        standard_error("[panic] another panic while reporting one: " + failure_message(failure) +
                       "\n");
        return;
    }
    std::string name;
    if (failure.thread_name && !failure.thread_name->empty()) {
        name = *failure.thread_name;
    } else if (failure.main_thread) {
        name = "main";
    } else {
        name = std::to_string(failure.thread_id);
    }
    // A C++ failure does not say where it was raised; the line says so rather than invent a place.
    const std::string at =
        failure.location ? failure.location->file + ":" + std::to_string(failure.location->line) +
                               ":" + std::to_string(failure.location->column)
                         : std::string("an unknown place");
    const std::string line =
        "[panic] thread '" + name + "' panicked at " + at + ": " + failure_message(failure);
    if (const LogHook hook = log_hook.load()) {
        hook(line.data(), line.size());
    } else {
        standard_error(line + "\n");
    }
    reports_in_progress.fetch_sub(1);
}

void report_failure(const Failure& failure) { report_failure(failure, write_standard_error); }

Failure current_failure() {
    Failure failure;
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            failure.message = e.what();
        } catch (...) {
        }
    }
    char name[64] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) == 0 && name[0] != '\0') {
        failure.thread_name = name;
    }
    failure.thread_id = static_cast<uint64_t>(::syscall(SYS_gettid));
    failure.main_thread = failure.thread_id == static_cast<uint64_t>(::getpid());
    // The main thread's own name is the program's; the report calls it "main".
    if (failure.main_thread) {
        failure.thread_name.reset();
    }
    return failure;
}

}  // namespace tandra
