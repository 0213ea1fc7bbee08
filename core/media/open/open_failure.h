#pragma once
// The ways an open of a capture device or a media file ends without an input, and their text
// form for logs and the front end.

#include <string>
#include <variant>

namespace tandra {

namespace open_failures {
struct Failed {
    std::string device;
    std::string message;
};
struct TimedOut {
    std::string device;
    double seconds = 0;
};
struct Cancelled {
    std::string device;
};
struct Busy {
    std::string device;
    std::string message;
};
}  // namespace open_failures

using MediaOpenError = std::variant<open_failures::Failed, open_failures::TimedOut,
                                    open_failures::Cancelled, open_failures::Busy>;

// can't open "D": message / "D" opened but sent no picture in 5 s / opening "D" was called off
std::string open_failure_text(const MediaOpenError& failure);

// The text for a zero byte inside a path or address.
std::string nul_byte_message(size_t position);

}  // namespace tandra
