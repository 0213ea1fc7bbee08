#include "quillet/log/log_sink.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace quillet::log {
namespace {

struct Sink {
    std::mutex mutex;
    LogCallback callback = nullptr;
    void* user = nullptr;
};

Sink& sink() {
    static Sink instance;
    return instance;
}

}  // namespace

void SetLogSink(LogCallback callback, void* user) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    s.callback = callback;
    s.user = user;
}

void EmitLog(uint32_t level, std::string_view text) {
    Sink& s = sink();
    LogCallback callback = nullptr;
    void* user = nullptr;
    {
        std::lock_guard lock(s.mutex);
        callback = s.callback;
        user = s.user;
    }
    if (callback != nullptr) {
        const std::string line(text);
        callback(user, level, line.c_str());
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
}

void LogPrintf(int level, const char* letter, const char* tag, const char* format, ...) {
    char small[1024];
    std::string message;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (needed < 0) {
        message.clear();
    } else if (static_cast<size_t>(needed) < sizeof small) {
        message.assign(small, static_cast<size_t>(needed));
    } else {
        message.resize(static_cast<size_t>(needed));
        std::vsnprintf(message.data(), message.size() + 1, format, again);
    }
    va_end(again);
    if (level < 0) {
        std::fprintf(stderr, "[%s/%s] %s\n", letter, tag, message.c_str());
        return;
    }
    std::string line;
    line.reserve(message.size() + 4 + std::char_traits<char>::length(tag));
    line += '[';
    line += tag;
    line += "] ";
    line += message;
    EmitLog(static_cast<uint32_t>(level), line);
}

}  // namespace quillet::log
