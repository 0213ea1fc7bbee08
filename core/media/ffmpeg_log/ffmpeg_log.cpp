#include "media/ffmpeg_log/ffmpeg_log.h"

#include <cstdarg>
#include <cstdio>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace tandra {
namespace {

std::mutex capture_lock;  // held from a capture's begin to its end

// What the hook collects, under its own lock: the hook runs on whatever thread logs.
struct Collected {
    std::mutex lock;
    const void* context = nullptr;  // none while no capture runs
    std::string text;
    int print_prefix = 1;
};

Collected& collected() {
    static Collected state;
    return state;
}

thread_local std::string* kept_errors = nullptr;

void log_hook(void* source, int level, const char* format, va_list arguments) {
    if (kept_errors != nullptr && level <= AV_LOG_ERROR) {
        char line[512];
        std::vsnprintf(line, sizeof line, format, arguments);
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
            text.pop_back();
        }
        if (!text.empty()) {
            *kept_errors = std::move(text);
        }
        return;
    }
    if (source != nullptr && level <= AV_LOG_INFO) {
        Collected& state = collected();
        std::lock_guard hold(state.lock);
        if (state.context == source) {
            char line[1024];
            va_list copy;
            va_copy(copy, arguments);
            av_log_format_line2(source, level, format, copy, line, sizeof line,
                                &state.print_prefix);
            va_end(copy);
            state.text += line;
            return;
        }
    }
    av_log_default_callback(source, level, format, arguments);
}

void install_hook() {
    static std::once_flag installed;
    std::call_once(installed, [] { av_log_set_callback(log_hook); });
}

}  // namespace

FfmpegLogCapture::~FfmpegLogCapture() {
    if (hold_.owns_lock()) {  // dropped without its end: stop collecting all the same
        Collected& state = collected();
        std::lock_guard hold(state.lock);
        state.context = nullptr;
        state.text.clear();
    }
}

FfmpegLogCapture ffmpeg_log_capture_begin(const AVFormatContext& context) {
    install_hook();
    std::unique_lock hold(capture_lock);
    Collected& state = collected();
    std::lock_guard collecting(state.lock);
    state.text.clear();
    state.print_prefix = 1;
    state.context = &context;
    return FfmpegLogCapture(std::move(hold));
}

std::string ffmpeg_log_capture_end(FfmpegLogCapture capture) {
    std::string text;
    {
        Collected& state = collected();
        std::lock_guard hold(state.lock);
        state.context = nullptr;
        text = std::move(state.text);
        state.text.clear();
    }
    capture.hold_.unlock();
    return text;
}

KeptFfmpegErrors::KeptFfmpegErrors() : outer_(kept_errors) {
    install_hook();
    kept_errors = &last_;
}

KeptFfmpegErrors::~KeptFfmpegErrors() { kept_errors = outer_; }

}  // namespace tandra
