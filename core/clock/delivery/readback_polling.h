#pragma once
// Copies of drawn frames still on their way back from the card, and the queue of frames in
// flight: the oldest frame is delivered once all its copies are done, and never before an older
// one.

#include <cstddef>

#include "clock/clock_shared.h"
#include "clock/delivery/pending_frame.h"
#include "clock/delivery/source_recordings.h"

namespace tandra::clock {

// At most this many frames stay in flight after a drain.
inline constexpr size_t in_flight_limit = 2;

// Advances one slot; true when it needs no more polling (ready, failed or absent). An arrived
// copy adds to the read-back statistics; a failure's text, prefixed "readback: ", becomes the
// error text and the slot fails.
bool poll_readback(ClockShared& shared, ReadbackSlot& slot, bool wait);

// Delivers the finished frames at the front of the in-flight queue. The oldest is waited for when
// the queue is over its limit or `force_wait` is set (no pipelined read-back), else only polled;
// the drain stops at the first frame that is not finished. Texts of frames skipped by a consumer
// go to the log.
// `deadline` is the next tick's grid point, which the sources recorded on their own must not pass.
void drain_in_flight_frames(ClockShared& shared, bool force_wait, const DeliveryDeadline& deadline);

// Whether a tick may leave its frame's copy running, from TANDRA_PIPELINED_READBACK: on when
// unset or anything but "0" (white space around it ignored).
bool pipelined_readback_from(const char* value);
// The same, read once for the process.
bool pipelined_readback();

}  // namespace tandra::clock
