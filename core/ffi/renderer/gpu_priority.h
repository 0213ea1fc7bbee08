#pragma once
// The front end's GPU scheduling priority choice. Linux gives a process no GPU priority class,
// so the choice is only said in the log; TANDRA_GPU_PRIORITY ("0", "1", "2") overrides it.

#include <cstdint>
#include <string>
#include <string_view>

namespace tandra {

// 1 "stream first", 2 "Windows decides", anything else "balanced".
std::string_view gpu_priority_word(int32_t mode);

// The log line for a choice, with the override when `override_text` reads as a mode.
std::string gpu_priority_line(int32_t mode, const char* override_text);

}  // namespace tandra
