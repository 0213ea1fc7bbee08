#include "model/records/values/new_id.h"

#include <sys/random.h>
#include <time.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "base/fatal.h"

namespace tandra {
namespace {

constexpr int counter_bits = 42;
constexpr uint64_t counter_max = (uint64_t{1} << counter_bits) - 1;
constexpr int64_t timestamp_max = (int64_t{1} << 48) - 1;

// Each id draws this many random bytes at once: the first four become its last 32 bits, the
// other six seed the counter when it restarts.
constexpr size_t random_bytes_per_id = 10;

[[noreturn]] void fatal_id(const char* what) {
    fatal(std::string("cannot make a new id: ") + what);
}

uint64_t counter_seed(std::span<const uint8_t, 6> bytes) {
    uint64_t value = 0;
    for (uint8_t byte : bytes)
        value = value << 8 | byte;
    return value & counter_max;
}

}  // namespace

IdGenerator::IdGenerator(TimeSource now_ms, RandomSource random)
    : now_ms_(std::move(now_ms)), random_(std::move(random)) {}

Uuid IdGenerator::next() {
    // The random source may make a system call, so it is read before taking the lock.
    std::array<uint8_t, random_bytes_per_id> random{};
    random_(random);
    const std::span<const uint8_t, 6> seed(random.data() + 4, 6);

    std::lock_guard guard(lock_);
    const int64_t now = now_ms_();
    if (now < 0)
        fatal_id("the system clock reads a time before 1970");
    if (now > last_ms_) {
        last_ms_ = now;
        counter_ = counter_seed(seed);
    } else if (counter_ == counter_max) {
        ++last_ms_;
        counter_ = counter_seed(seed);
    } else {
        ++counter_;
    }
    if (last_ms_ > timestamp_max)
        fatal_id("the system clock reads a time after the year 10889");

    Uuid id;
    auto& b = id.bytes;
    for (int i = 0; i < 6; ++i)
        b[i] = static_cast<uint8_t>(last_ms_ >> (40 - 8 * i));
    const uint64_t high = counter_ >> 30;  // 12 bits
    const uint64_t low = counter_ & ((uint64_t{1} << 30) - 1);
    b[6] = static_cast<uint8_t>(0x70 | high >> 8);
    b[7] = static_cast<uint8_t>(high);
    b[8] = static_cast<uint8_t>(0x80 | low >> 24);
    b[9] = static_cast<uint8_t>(low >> 16);
    b[10] = static_cast<uint8_t>(low >> 8);
    b[11] = static_cast<uint8_t>(low);
    std::memcpy(&b[12], random.data(), 4);
    return id;
}

int64_t precise_unix_ms() {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0)
        fatal_id("the system clock cannot be read");
    // tv_nsec is never negative, so this rounds down before 1970 too.
    return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
}

void os_random_bytes(std::span<uint8_t> out) {
    while (!out.empty()) {
        const ssize_t got = getrandom(out.data(), out.size(), 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fatal_id("the system's random source failed");
        }
        out = out.subspan(static_cast<size_t>(got));
    }
}

Uuid new_id() {
    static IdGenerator generator(precise_unix_ms, os_random_bytes);
    return generator.next();
}

}  // namespace tandra
