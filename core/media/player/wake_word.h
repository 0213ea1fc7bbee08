#pragma once
// A 32-bit word a thread sleeps on until another thread changes it and wakes it, or a time-out
// passes (the kernel's futex: std::atomic::wait has no time-out).

#include <atomic>
#include <chrono>
#include <cstdint>

namespace tandra {

// Sleeps while the word still reads `seen`, at most `limit`; returns at once when it does not.
void wake_word_wait(std::atomic<uint32_t>& word, uint32_t seen, std::chrono::nanoseconds limit);

// Adds 1 to the word and wakes one sleeper, or every one.
void wake_word_raise_one(std::atomic<uint32_t>& word);
void wake_word_raise_all(std::atomic<uint32_t>& word);

}  // namespace tandra
