// The library's one log sink: every line of the publisher library passes through it to the
// callback its caller registered, or to standard error when there is none.
#pragma once

#include <cstdint>
#include <string_view>

namespace quillet::log {

// (user data, level, NUL-terminated text); levels 0 error, 1 warning, 2 information.
using LogCallback = void (*)(void* user, uint32_t level, const char* text);

inline constexpr int kDebug = -1;
inline constexpr int kError = 0;
inline constexpr int kWarning = 1;
inline constexpr int kInfo = 2;

// Stores the callback and its user data; a null callback sends later lines to standard error.
void SetLogSink(LogCallback callback, void* user);

// Hands one line, as it is, to the callback, or writes it and a line feed to standard error.
void EmitLog(uint32_t level, std::string_view text);

// A formatted line "[" tag "] " message. Negative levels (debug) go to standard error only, as
// "[" letter "/" tag "] " message; a long message is never cut.
void LogPrintf(int level, const char* letter, const char* tag, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

}  // namespace quillet::log
