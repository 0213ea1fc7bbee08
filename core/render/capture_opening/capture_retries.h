#pragma once
// When a capture device is tried again and what the log is told. Failed opens wait on fixed
// schedules by the kind of failure; a capture that keeps closing right after it opens waits
// longer each time; repeated identical failures are told only every 200 tries.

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

// The line for an open that worked after failures, from the retry record it ends.
std::string capture_opened_line(std::string_view name, const CaptureRetry& retry);

}  // namespace tandra::render
