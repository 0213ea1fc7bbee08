#pragma once
// The count of end-of-stream notices still on their way to the streaming service: raised when a
// notice's thread starts, lowered (never below zero, every waiter woken) when it ends.

#include <chrono>
#include <cstdint>

namespace tandra::live {

void raise_end_notices();
void lower_end_notices();
uint64_t pending_end_notices();
// Waits until none is pending or `timeout` has passed; the count still pending.
uint64_t wait_end_notices(std::chrono::milliseconds timeout);

}  // namespace tandra::live
