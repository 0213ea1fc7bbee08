#pragma once
// FFmpeg says much of what the studio needs (why an encoder did not open, why a server refused a
// stream, a capture device's modes) only in its log. This bridge owns FFmpeg's log callback, the
// only place that sets it, and routes every message to exactly one of:
//   1. the listener of the thread that logged it, when that thread installed one;
//   2. else the open capture, when the message is for the one FFmpeg object being captured;
//   3. else FFmpeg's own printer, unchanged (nothing is formatted on this road).
// A listener sees only its own thread's messages, every level, context prefix left out, one
// call's text (at most 1023 bytes, invalid UTF-8 repaired) at a time.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tandra {

using FfmpegLogListener = std::function<void(int level, std::string_view text)>;

// Registers the callback with FFmpeg the first time; later calls do nothing.
void install_ffmpeg_log();

// Restores the thread's earlier listener when it ends (guards nest) and destroys the one it
// installed. Must end on the thread that made it.
class ThreadLogListenerGuard {
  public:
    ThreadLogListenerGuard(ThreadLogListenerGuard&& other) noexcept;
    ThreadLogListenerGuard& operator=(ThreadLogListenerGuard&&) = delete;
    ThreadLogListenerGuard(const ThreadLogListenerGuard&) = delete;
    ~ThreadLogListenerGuard();

  private:
    friend ThreadLogListenerGuard set_thread_log_listener(FfmpegLogListener listener);
    explicit ThreadLogListenerGuard(std::optional<FfmpegLogListener> previous);
    std::optional<FfmpegLogListener> previous_;
    bool active_ = true;
};

// From now until the guard ends, every FFmpeg message logged on this thread reaches `listener`.
// The listener must not fail or make FFmpeg log on this thread, and copies what it keeps.
[[nodiscard]] ThreadLogListenerGuard set_thread_log_listener(FfmpegLogListener listener);

// One capture at a time, process-wide; a guard that ends without `end_log_capture` only closes it.
class LogCaptureGuard {
  public:
    LogCaptureGuard(LogCaptureGuard&&) noexcept = default;
    LogCaptureGuard& operator=(LogCaptureGuard&&) = delete;
    LogCaptureGuard(const LogCaptureGuard&) = delete;
    ~LogCaptureGuard();

  private:
    friend LogCaptureGuard begin_log_capture(const void* context);
    friend std::string end_log_capture(LogCaptureGuard guard);
    explicit LogCaptureGuard(std::unique_lock<std::mutex> lock);
    std::unique_lock<std::mutex> lock_;
};

// Waits for any other capture to end, empties the text, then collects the messages logged for
// `context` (an FFmpeg object, such as an input about to be opened) on threads without a listener.
[[nodiscard]] LogCaptureGuard begin_log_capture(const void* context);

// Closes the capture and returns its texts, one after the other.
std::string end_log_capture(LogCaptureGuard guard);

}  // namespace tandra
