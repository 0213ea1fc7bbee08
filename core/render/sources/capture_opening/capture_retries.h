#pragma once
// When a capture device is tried again and what the log is told. Failed opens wait on fixed
// schedules by the kind of failure; a capture that keeps closing right after it opens waits
// longer each time; repeated identical failures are told only every 200 tries, and an open is
// told with its count of tries only after more than three.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tandra::render {

enum class CaptureFailure : uint8_t {
    busy,   // in use by another app
    other,  // any other failure, or an open stuck in the driver
};

// Seconds to wait after `earlier_tries` failed tries: busy 1, 2, 5, 10, 30; other 2, 5, 15, then
// 30 to try 11, 60 to try 21, 120 after.
uint32_t capture_retry_wait_s(CaptureFailure failure, uint32_t earlier_tries);

// After a capture closed by itself: 2 << min(flapping, 5) seconds, at most 60.
uint32_t capture_reopen_wait_s(uint32_t flapping);

struct CaptureRetry {
    uint32_t tries = 0;
    bool last_busy = false;
    std::string last_error;
    int64_t next_try_ms = 0;
};

struct CaptureFlapping {
    uint32_t count = 0;
    std::optional<int64_t> last_open_ms;
};

// An open less than 30 s (29 whole seconds at most) after the previous one raises the count.
void note_capture_open(CaptureFlapping& flapping, int64_t now_ms);

// A failed open counted: the retry record moves on and the log line to write, if any.
std::optional<std::string> note_capture_failure(CaptureRetry& retry, std::string_view name,
                                                CaptureFailure failure, const std::string& error,
                                                int64_t now_ms);

// The retry record as given when its tries are more than three and the device was not held by
// another program at the last failure; nothing otherwise. An open after a few tries is not worth
// a line of its own: its failures were already told.
std::optional<CaptureRetry> keep_retry_notice(std::optional<CaptureRetry> retry);

// The line for an open that worked after failures, from the retry record it ends: the other app
// let go of a busy device, or the count of tries for a record `keep_retry_notice` keeps; nothing
// otherwise.
std::optional<std::string> capture_opened_line(std::string_view name, const CaptureRetry& retry);

// An open still in the driver this long is given up: 45 s or more since it started.
inline constexpr int64_t capture_open_give_up_ms = 45'000;
bool capture_open_overdue(int64_t started_ms, int64_t now_ms);

// What the user is shown for an open that was given up.
inline constexpr std::string_view capture_open_stuck_text =
    "The device didn't finish opening. Studio keeps trying; if it stays this way, unplug it or "
    "restart the app that provides it.";

// An open given up counts as a failed try on the schedule of other failures; the line to write.
std::string note_capture_given_up(CaptureRetry& retry, std::string_view name, int64_t now_ms);

// The lines for a capture closed because its source now asks for another device or mode, and for
// an open called off for the same reason after `opening_s` seconds.
std::string capture_mode_changed_line(std::string_view name);
std::string capture_switched_while_opening_line(std::string_view name, double opening_s);

// A capture that closed by itself with `error`, opened again in `wait_s` seconds.
std::string capture_closed_line(std::string_view name, std::string_view error, uint32_t wait_s);

}  // namespace tandra::render
