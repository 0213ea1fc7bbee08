#include "base/thread.h"
#include "base/thread_signal_stack.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

namespace tandra {
namespace {

// The kernel's TASK_COMM_LEN (16) less the terminating NUL.
constexpr size_t os_name_limit = 15;

bool is_continuation_byte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Whether a crash on this thread would be handled on an alternate stack.
bool crash_handler_wants_its_stack() {
    struct sigaction current {};
    if (::sigaction(SIGSEGV, nullptr, &current) != 0 || (current.sa_flags & SA_ONSTACK) == 0) {
        return false;
    }
    if ((current.sa_flags & SA_SIGINFO) != 0) {
        return current.sa_sigaction != nullptr;
    }
    return current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN;
}

}  // namespace

ThreadSignalStack::ThreadSignalStack() {
    stack_t current{};
    if (::sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0 ||
        !crash_handler_wants_its_stack()) {
        return;
    }
    const long page_size = ::sysconf(_SC_PAGESIZE);
    const size_t page = page_size > 0 ? static_cast<size_t>(page_size) : 4096;
    const size_t bytes = size_bytes + page;
    void* mapping = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) {
        return;  // the thread runs on without one, as before crash handling
    }
    // The page below the stack faults rather than letting a handler write past it.
    ::mprotect(mapping, page, PROT_NONE);
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(mapping) + page;
    stack.ss_size = size_bytes;
    if (::sigaltstack(&stack, nullptr) != 0) {
        ::munmap(mapping, bytes);
        return;
    }
    mapping_ = mapping;
    mapped_bytes_ = bytes;
}

ThreadSignalStack::~ThreadSignalStack() {
    if (mapping_ == nullptr) {
        return;
    }
    // Only the stack this object set is taken back; the memory goes once the thread stops
    // using it.
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_ONSTACK) == 0 &&
        current.ss_sp == static_cast<char*>(mapping_) + (mapped_bytes_ - size_bytes)) {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        if (::sigaltstack(&off, nullptr) == 0) {
            ::munmap(mapping_, mapped_bytes_);
        }
    }
}

std::string os_thread_name(std::string_view name) {
    name = name.substr(0, name.find('\0'));
    if (name.size() <= os_name_limit) {
        return std::string(name);
    }
    size_t cut = os_name_limit;
    // Back off to the start of the character the limit falls in.
    while (cut > 0 && is_continuation_byte(name[cut])) {
        --cut;
    }
    return std::string(name.substr(0, cut));
}

void set_current_thread_name(std::string_view name) {
    // A thread the core names is one of its own: it gets its alternate signal stack here, kept
    // until the thread ends.
    thread_local const ThreadSignalStack signal_stack;
    // Fails only for a name over the limit, which os_thread_name rules out; a thread without
    // its name still works, so there is nothing to report.
    pthread_setname_np(pthread_self(), os_thread_name(name).c_str());
}

}  // namespace tandra
