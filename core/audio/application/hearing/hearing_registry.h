#pragma once
// What each application-audio source is heard as right now (the program its capture takes), for
// the meters and the application listing: one table for the process, written by the
// application-audio thread and read by the core's other threads.

#include <optional>
#include <string>
#include <string_view>

namespace tandra::audio {

void set_hearing(std::string_view source, std::string text);
void clear_hearing(std::string_view source);
// None when nothing is heard, or only a blank text.
std::optional<std::string> hearing_of(std::string_view source);

}  // namespace tandra::audio
