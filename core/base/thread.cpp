#include "base/thread.h"

#include <pthread.h>

namespace tandra {
namespace {

// The kernel's TASK_COMM_LEN (16) less the terminating NUL.
constexpr size_t os_name_limit = 15;

bool is_continuation_byte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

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
    // Fails only for a name over the limit, which os_thread_name rules out; a thread without
    // its name still works, so there is nothing to report.
    pthread_setname_np(pthread_self(), os_thread_name(name).c_str());
}

}  // namespace tandra
