#pragma once
// The status bar's usage report as the sample alone gives it: the studio's processor and memory
// figures and "gpu", the usage of the card whose maker the renderer's status text names.

#include <optional>
#include <string>
#include <string_view>

#include "json/value.h"
#include "sysmon/usage_sample.h"

namespace tandra::sysmon {

// The maker a status text names by a word of its own ("nvidia", "geforce", "quadro", "rtx";
// "amd", "radeon"; "intel"), in any case: "nvidia", "amd" or "intel". The first such word wins;
// a word inside a longer one ("camd") names nobody.
std::optional<std::string> vendor_named_by(std::string_view status_text);

// {"age_ms", "cpu_cores", "cpu_percent", "gpu", "gpu_supported", "memory_bytes", "processes"};
// "gpu" is the usage record of the first card of that maker, or null. `now_ns` is on the
// sample's monotonic clock; a sample from the future is 0 ms old.
json::Object gpu_usage_base_report(const UsageSample& sample, std::string_view status_text,
                                   int64_t now_ns);

}  // namespace tandra::sysmon
