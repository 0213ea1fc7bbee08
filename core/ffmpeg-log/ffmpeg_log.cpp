#include "ffmpeg-log/ffmpeg_log.h"

extern "C" {
#include <libavutil/log.h>
}

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <utility>

#include "base/unicode.h"

namespace tandra {
namespace {

// The thread's listener. `slot_gone` has no destructor, so it can still be read while the
// thread's other locals are being destroyed: a message logged then finds the slot empty.
thread_local bool slot_gone = false;
struct ListenerSlot {
    std::optional<FfmpegLogListener> listener;
    ~ListenerSlot() {
        slot_gone = true;
        listener.reset();
    }
};
thread_local ListenerSlot slot;

std::mutex capture_lock;
std::atomic<const void*> capture_context{nullptr};
std::mutex text_lock;
std::string capture_text;

std::string repaired(std::string_view bytes) {
    if (is_valid_utf8(bytes)) return std::string(bytes);
    std::string clean;
    size_t pos = 0;
    while (const std::optional<char32_t> c = decode_utf8_at(bytes, pos)) append_utf8(clean, *c);
    return clean;
}

void ffmpeg_log_callback(void* context, int level, const char* format, va_list arguments) {
    try {
        const bool has_listener = !slot_gone && slot.listener.has_value();
        const bool captured = !has_listener && context != nullptr &&
                              context == capture_context.load(std::memory_order_acquire);
        if (!has_listener && !captured) {
            av_log_default_callback(context, level, format, arguments);
            return;
        }
        char line[1024] = {};
        int print_prefix = 0;  // 0: neither the object's name nor a level tag
        av_log_format_line2(context, level, format, arguments, line, sizeof line, &print_prefix);
        const std::string text = repaired(std::string_view(line, ::strnlen(line, sizeof line)));
        if (has_listener) {
            // Out of the slot for the call, so a message the listener itself causes cannot
            // reach it again.
            FfmpegLogListener listener = std::move(*slot.listener);
            slot.listener.reset();
            try {
                listener(level, text);
            } catch (...) {
            }
            if (!slot_gone && !slot.listener) slot.listener = std::move(listener);
            return;
        }
        const std::lock_guard lock(text_lock);
        capture_text += text;
    } catch (...) {
        // Nothing may escape into FFmpeg; the message is lost.
    }
}

}  // namespace

void install_ffmpeg_log() {
    static std::once_flag installed;
    std::call_once(installed, [] { av_log_set_callback(ffmpeg_log_callback); });
}

ThreadLogListenerGuard::ThreadLogListenerGuard(std::optional<FfmpegLogListener> previous)
    : previous_(std::move(previous)) {}

ThreadLogListenerGuard::ThreadLogListenerGuard(ThreadLogListenerGuard&& other) noexcept
    : previous_(std::move(other.previous_)), active_(std::exchange(other.active_, false)) {}

ThreadLogListenerGuard::~ThreadLogListenerGuard() {
    if (!active_ || slot_gone) return;
    std::optional<FfmpegLogListener> installed = std::exchange(slot.listener, std::move(previous_));
    installed.reset();
}

ThreadLogListenerGuard set_thread_log_listener(FfmpegLogListener listener) {
    install_ffmpeg_log();
    std::optional<FfmpegLogListener> previous = std::exchange(slot.listener, std::move(listener));
    return ThreadLogListenerGuard(std::move(previous));
}

LogCaptureGuard::LogCaptureGuard(std::unique_lock<std::mutex> lock) : lock_(std::move(lock)) {}

LogCaptureGuard::~LogCaptureGuard() {
    if (lock_.owns_lock()) capture_context.store(nullptr, std::memory_order_release);
}

LogCaptureGuard begin_log_capture(const void* context) {
    install_ffmpeg_log();
    std::unique_lock lock(capture_lock);
    {
        const std::lock_guard text(text_lock);
        capture_text.clear();
    }
    capture_context.store(context, std::memory_order_release);
    return LogCaptureGuard(std::move(lock));
}

std::string end_log_capture(LogCaptureGuard guard) {
    capture_context.store(nullptr, std::memory_order_release);
    std::string taken;
    {
        const std::lock_guard text(text_lock);
        taken = std::exchange(capture_text, {});
    }
    guard.lock_.unlock();
    return taken;
}

}  // namespace tandra
