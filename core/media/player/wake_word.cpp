#include "media/player/wake_word.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <ctime>

namespace tandra {
namespace {

uint32_t* address_of(std::atomic<uint32_t>& word) {
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
    return reinterpret_cast<uint32_t*>(&word);
}

void wake(std::atomic<uint32_t>& word, int count) {
    word.fetch_add(1);
    ::syscall(SYS_futex, address_of(word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

}  // namespace

void wake_word_wait(std::atomic<uint32_t>& word, uint32_t seen, std::chrono::nanoseconds limit) {
    if (limit <= std::chrono::nanoseconds::zero()) {
        return;
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit);
    timespec relative{};
    relative.tv_sec = static_cast<time_t>(seconds.count());
    relative.tv_nsec = static_cast<long>((limit - seconds).count());
    ::syscall(SYS_futex, address_of(word), FUTEX_WAIT_PRIVATE, seen, &relative, nullptr, 0);
}

void wake_word_raise_one(std::atomic<uint32_t>& word) {
    wake(word, 1);
}

void wake_word_raise_all(std::atomic<uint32_t>& word) {
    wake(word, INT_MAX);
}

}  // namespace tandra
